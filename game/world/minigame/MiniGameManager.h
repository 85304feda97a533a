#pragma once
// The mini game: stations (MiniGame, kind 17 copies) under one manager (kind 16).
// Shot capacity pickups park on the active station; when the player runs in they
// fly one after another into the hand, each adding its gears to the magazine. The
// last one landing, or the player reaching the exit of a station that has nothing
// on its way, ends the station and the manager moves on to the nearest other.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/di/Inject.h"
#include "engine/di/Subscriptions.h"
#include "game/world/collectables/PickupLinks.h"
#include "game/world/levelfile/LevelRecords.h"
#include "kit/common/MonoSingleton.h"
#include "kit/components/Event.h"

namespace engine {
class ParticleBurst;
class WorldText;
} // namespace engine

namespace Trellan {
class TriggerListener;
}

namespace Game {

class CapacityGearMovement;
class MiniGame;
class PlayerBase;

struct GearPoint {
    engine::Transform* Point = nullptr;
    CapacityGearMovement* CGMovement = nullptr; // the pickup parked there
    bool Fullness = false;
};

class MiniGameBase : public engine::Component {
public:
    // Set on the template.
    engine::Transform* _conveyorPoint = nullptr; // where collected pickups land
    std::vector<GearPoint> _gearPoints;          // in the order they fill
    engine::ParticleBurst* _miniParticle = nullptr;
    engine::WorldText* _capacityCountTMP = nullptr;

    // The station holds at least one pickup.
    bool MiniGameActive = false;

    engine::Transform& ConveyorPoint() const { return _conveyorPoint ? *_conveyorPoint : transform(); }
    engine::ParticleBurst* MiniParticle() const { return _miniParticle; }
    int CapacityCount() const { return _capacityCount; }
    // Ended: its pickups are all in the hand, or the player passed it with none.
    bool Ended() const { return _ended; }

    virtual void Perform(PlayerBase& player) = 0;
    virtual void FillGate(float /*collectValue*/) {}
    virtual engine::Transform& GetPlayerEndPoint() { return transform(); }
    virtual void ShowingGameObjects(int /*index*/) {}
    // Sends the parked pickups to the player, 0, 0.15, 0.45, ... s apart.
    virtual void SendToHand();
    // The first gear point not full, marked full; null when all are.
    virtual GearPoint* GetGearPoint();
    virtual void SetCapacityCount(int count);

    // Called by the last pickup sent to the hand when it lands.
    void LastInHand();

protected:
    // Ends the station once: tells the manager to move on.
    void End(bool sendPlayerOn);

    PickupLinks _links;
    int _capacityCount = 0;
    bool _sending = false;
    bool _ended = false;
};

class MiniGameStateTypeSO {
public:
    virtual ~MiniGameStateTypeSO() = default;
    virtual void Perform(PlayerBase& player, MiniGame& miniGame) const = 0;
};
class MiniGameStaticTypeSO : public MiniGameStateTypeSO {
public:
    void Perform(PlayerBase& player, MiniGame& miniGame) const override;
};
class MiniGameMoveableTypeSO : public MiniGameStateTypeSO {
public:
    void Perform(PlayerBase& player, MiniGame& miniGame) const override;
};

class MiniGame : public MiniGameBase {
public:
    static const MiniGameMoveableTypeSO kMoveable;

    // Set on the template.
    const MiniGameStateTypeSO* _miniGameStateTypeSo = &kMoveable;
    engine::GameObject* _miniGameExit = nullptr;         // its box collider is the exit
    engine::GameObject* _portalCapacityObject = nullptr; // hidden once the player is in
    Trellan::TriggerListener* _mgEnterTriggerListener = nullptr;
    Trellan::TriggerListener* _exitTriggerListener = nullptr; // the exit, relays the player

    void Construct(PickupLinks links);
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // Nothing in the game calls it.
    void Perform(PlayerBase& player) override;
    void DestroyMiniGameExit();

private:
    void OnPlayerMiniState();
    void OnExitReached();

    engine::di::Subscriptions _subs;
    Trellan::EventLinks _eventLinks;
};

class MiniGameManager : public Trellan::MonoSingleton<MiniGameManager> {
public:
    void Construct(PickupLinks links);
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

    MiniGameBase* GetActiveMiniGame() const { return _activeMiniGame.Get(); }
    // The current level's active station, none without a manager.
    static MiniGameBase* ActiveStation(engine::Runtime& runtime) {
        MiniGameManager* m = Instance(runtime);
        return m ? m->GetActiveMiniGame() : nullptr;
    }
    void SetActiveMiniGame(MiniGameBase* game) { _activeMiniGame.Reset(game); }
    // Ends the active station.
    void NextActiveMiniGame();
    size_t StationCount() const { return _miniGames.size(); }
    MiniGameBase* Station(size_t i) const { return i < _miniGames.size() ? _miniGames[i].Get() : nullptr; }

private:
    void CollectStations();
    void OnLevelStarted();
    void MakeRoomInHand();
    void OnMiniGameExit();
    void PickNearest();

    std::vector<engine::Ref<MiniGameBase>> _miniGames;
    engine::Ref<MiniGameBase> _activeMiniGame;
    bool _collected = false;
    PickupLinks _links;
    engine::di::Subscriptions _subs;
};

} // namespace Game

namespace Game {

class MiniGameManagerSL final : public SaveableLevelObject {
public:
    int Count = 0;
    std::vector<Game::TransformVariables> MGTransformVariables;
    std::string_view ClassName() const override { return "MiniGameManagerSL"; }
    void VisitFields(FieldVisitor& v) override;
    void OnSave() override;
    void OnLoad(ILevelObjectFactory& factory, engine::GameObject& obj) override;
};

} // namespace Game
