/*
 * Runs the stations from level start to exit, and saves and rebuilds them through the level
 * record. The manager gathers its child stations once, picks the one nearest the player, and on
 * the exit signal drops it and picks again. An active station answers the player's mini state by
 * scheduling its parked pickups; the last landing, or an exit with none in flight, leads to End,
 * which fires that signal. The signal names no station, so it stands for whichever is active.
 * Construct must run before OnEnable, because subscribing needs the bus.
 */
#include "game/world/minigame/MiniGameManager.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "engine/core/Async.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/di/Container.h"
#include "engine/di/SignalBus.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Renderers.h"
#include "game/GlobalVariables.h"
#include "game/TemplateParts.h"
#include "game/player/PlayerBase.h"
#include "game/world/levelfile/RoadKindParts.h"
#include "game/world/minigame/CollectableCapacity.h"
#include "game/world/minigame/MiniGameTemplates.h"
#include "kit/components/TriggerListener.h"
#include "kit/shell/Signals.h"

namespace Game {

// ---- stations ------------------------------------------------------------------
GearPoint* MiniGameBase::GetGearPoint() {
    for (GearPoint& p : _gearPoints)
        if (!p.Fullness) {
            // Claimed at once, so a second caller gets the next point even before a pickup is
            // stored in this one. The result points into the vector, so _gearPoints must not grow
            // while a caller holds it.
            p.Fullness = true;
            return &p;
        }
    return nullptr;
}

// Adds to the running total rather than replacing it: calls with 5 and then 8 show "+13 Capacity".
// The total is kept even when there is no label.
void MiniGameBase::SetCapacityCount(int count) {
    _capacityCount += count;
    if (!_capacityCountTMP) return;
    char text[32];
    std::snprintf(text, sizeof text, "+%d Capacity", _capacityCount);
    _capacityCountTMP->SetText(text);
}

void MiniGameBase::SendToHand() {
    // Both tests are needed: GetGearPoint marks a point full without giving it a mover, and such a
    // point has nothing to send.
    auto parked = [](const GearPoint& p) { return p.Fullness && p.CGMovement; };
    const int n = int(std::count_if(_gearPoints.begin(), _gearPoints.end(), parked));
    // Leaves before _sending is set, so a station with nothing parked can still be ended by
    // OnExitReached.
    if (n == 0) return;
    _sending = true;
    // Each waits 0.15 s longer than the one before: 0, 0.15, 0.45, 0.9 ...
    float at = 0;
    // Counts parked pickups, not gear points, so gaps do not matter. With points 0, 3 and 4
    // parked, i runs 0, 1, 2 and n is 3, so the pickup at point 4 gets i == n - 1 and is the last.
    int i = 0;
    for (const GearPoint& p : _gearPoints) {
        if (!parked(p)) continue;
        at += 0.15f * float(i);
        CapacityGearMovement* mover = p.CGMovement;
        // Captured by value, since the loop's variables are gone or changed by the time a delayed
        // call runs.
        engine::Async::Delay(mover, at, [mover, i, n] { mover->MoveToHand(i, i == n - 1); });
        ++i;
    }
}

void MiniGameBase::LastInHand() {
    _sending = false;
    End(/*sendPlayerOn=*/true);
}

void MiniGameBase::End(bool sendPlayerOn) {
    // A second call does nothing. Without this the manager would hear two exit signals and could
    // drop the next station as well.
    if (_ended) return;
    _ended = true;
    if (_links.signalBus) _links.signalBus->Fire<Trellan::OnMiniGameExitSignal>();
    if (sendPlayerOn)
        if (PlayerBase* player = _links.Player()) player->ChangeState(PlayerStates::Move);
}

const MiniGameMoveableTypeSO MiniGame::kMoveable;

// Takes the exit's collider away before the player changes state, so this kind of station is not
// left by walking through the exit.
void MiniGameStaticTypeSO::Perform(PlayerBase& player, MiniGame& miniGame) const {
    miniGame.DestroyMiniGameExit();
    player.MiniGameStaticTypeStart();
}

void MiniGameMoveableTypeSO::Perform(PlayerBase& player, MiniGame&) const { player.MiniGameMoveableTypeStart(); }

void MiniGame::Construct(PickupLinks links) {
    _links = links;
    if (_links.signalBus) _subs.Bind(*_links.signalBus);
}

void MiniGame::OnEnable() {
    // The empty checks here and below keep a repeated enable from subscribing twice; OnDisable
    // clears both sets so that the next enable can fill them again.
    if (_subs.empty() && _links.signalBus) _subs.Add<Trellan::OnPlayerMiniStateSignal>(this, &MiniGame::OnPlayerMiniState);
    if (!_eventLinks.empty()) return;
    if (_mgEnterTriggerListener)
        _eventLinks.Add(_mgEnterTriggerListener, _mgEnterTriggerListener->OnTriggerEnterSignal,
                        [this](Trellan::TriggerListener&, engine::Collider&) {
                            // Tied to MiniGameActive, so the portal stays visible when the player
                            // enters a station that holds no pickup.
                            if (MiniGameActive && _portalCapacityObject) _portalCapacityObject->SetActive(false);
                        });
    if (_exitTriggerListener)
        _eventLinks.Add(_exitTriggerListener, _exitTriggerListener->OnTriggerEnterSignal,
                        [this](Trellan::TriggerListener&, engine::Collider&) { OnExitReached(); });
}

// Borrows OnDestroy for the listener links, whose lambdas capture this and must not outlive the
// station.
void MiniGame::OnDisable() {
    _subs.Clear();
    OnDestroy();
}

void MiniGame::OnDestroy() { _eventLinks.Clear(); }

void MiniGame::Perform(PlayerBase& player) {
    if (_miniGameStateTypeSo) _miniGameStateTypeSo->Perform(player, *this);
}

void MiniGame::DestroyMiniGameExit() {
    if (!_miniGameExit) return;
    // Only the box collider goes; the exit object and its listener stay, so _miniGameExit remains
    // valid.
    if (auto* box = _miniGameExit->GetComponent<engine::BoxCollider>()) engine::Destroy(box);
}

void MiniGame::OnPlayerMiniState() {
    // Each station hears this signal, so the active flag picks the one that should answer. The
    // other two flags stop a repeated signal from sending the same pickups again.
    if (MiniGameActive && !_sending && !_ended) SendToHand();
}

// The player leaving a station that has nothing on its way to the hand ends it, so
// a station reached with no pickups does not hold the next one back. One with
// pickups in flight ends when the last lands.
void MiniGame::OnExitReached() {
    if (_sending || _ended) return;
    MiniGameManager* manager = MiniGameManager::Instance(runtime());
    // Only the active station may end here: the manager drops whatever is active on the signal, so
    // another station's exit would remove the wrong one.
    if (!manager || manager->GetActiveMiniGame() != this) return;
    End(/*sendPlayerOn=*/false);
}

// ---- manager -------------------------------------------------------------------
void MiniGameManager::Construct(PickupLinks links) {
    _links = links;
    if (_links.signalBus) _subs.Bind(*_links.signalBus);
}

void MiniGameManager::OnEnable() {
    if (!_subs.empty() || !_links.signalBus) return;
    _subs.Add<Trellan::OnLevelStartedSignal>(this, &MiniGameManager::OnLevelStarted);
    _subs.Add<Trellan::OnMiniGameExitSignal>(this, &MiniGameManager::OnMiniGameExit);
}

void MiniGameManager::OnDisable() { _subs.Clear(); }

void MiniGameManager::Start() { CollectStations(); }

// Ordered by the distance across the road and up (z left out), nearest first.
void MiniGameManager::CollectStations() {
    // Start and OnLevelStarted both call this, and whichever comes first does the work. Later
    // calls must not rebuild the list, or stations already ended would come back.
    if (_collected) return;
    _collected = true;
    std::vector<MiniGameBase*> found;
    gameObject().GetComponentsInChildren(found, true);
    const engine::Vector3 self = transform().position();
    auto flat = [self](const MiniGameBase* g) {
        const engine::Vector3 d = g->transform().position() - self;
        return d.x * d.x + d.y * d.y;
    };
    // Squared distances order the same as real ones, so no root is needed. The stable sort leaves
    // stations at equal distance in the order they were found.
    std::stable_sort(found.begin(), found.end(), [&](auto* a, auto* b) { return flat(a) < flat(b); });
    _miniGames.clear();
    for (MiniGameBase* g : found) _miniGames.emplace_back(g);
}

void MiniGameManager::PickNearest() {
    PlayerBase* player = _links.Player();
    MiniGameBase* best = nullptr;
    float bestD = 0;
    for (const auto& ref : _miniGames) {
        MiniGameBase* g = ref.Get();
        if (!g) continue;
        // Full distance from the player, z included, unlike the sort above. With no player each
        // distance is 0, and the strict comparison below then keeps the first live station in the
        // list.
        const float d = player ? glm::length(g->transform().position() - player->transform().position()) : 0.f;
        if (!best || d < bestD) {
            best = g;
            bestD = d;
        }
    }
    // With no live station left, best is null and the manager has no active station.
    _activeMiniGame.Reset(best);
}

void MiniGameManager::OnLevelStarted() {
    // First, because both calls after it read the station list.
    CollectStations();
    MakeRoomInHand();
    PickNearest();
}

// A station's parked pickups all fly into the hand at once: room on the player for
// the fullest station, made before the run rather than when they land.
void MiniGameManager::MakeRoomInHand() {
    PlayerBase* player = _links.Player();
    if (!player) return;
    size_t most = 0;
    for (const auto& ref : _miniGames)
        if (const MiniGameBase* g = ref.Get()) most = std::max(most, g->_gearPoints.size());
    engine::Transform& hand = player->transform();
    // Counts the children already there, so the room is on top of them: 4 children and a fullest
    // station of 10 points reserve 14.
    hand.ReserveChildren(size_t(hand.childCount()) + most);
}

void MiniGameManager::NextActiveMiniGame() {
    // Takes the same route as a station's own ending: OnMiniGameExit hears the signal and moves
    // on.
    if (_links.signalBus) _links.signalBus->Fire<Trellan::OnMiniGameExitSignal>();
}

void MiniGameManager::OnMiniGameExit() {
    MiniGameBase* active = _activeMiniGame.Get();
    if (active) {
        active->MiniGameActive = false;
        // Must come before PickNearest, or the station just left, probably still the closest,
        // would be chosen again. References to destroyed stations are removed in the same pass.
        std::erase_if(_miniGames, [active](const auto& r) { return r.Get() == active || !r.Get(); });
    }
    PickNearest();
}

} // namespace Game

// ---- the level record ------------------------------------------------------------

namespace Game {

using engine::GameObject;
using engine::Transform;

GR_ROAD_CARRIES(MiniGameManager)
GR_ROAD_RECORD(MiniGameManagerSL)

void MiniGameManagerSL::VisitFields(FieldVisitor& v) {
    v.Int("Count", Count);
    v.TransformList("MGTransformVariables", MGTransformVariables);
}
// Records MiniGame stations only; other kinds of MiniGameBase are not looked for. The list is
// cleared first so that saving twice does not double it.
void MiniGameManagerSL::OnSave() {
    std::vector<MiniGame*> games = Marker().GetComponentsInChildren<MiniGame>();
    Count = int(games.size());
    MGTransformVariables.clear();
    // All three world angles are kept, so a turned station reads back as it stood.
    for (MiniGame* g : games) MGTransformVariables.push_back(WorldPlacement(g->transform()));
}
void MiniGameManagerSL::OnLoad(ILevelObjectFactory& factory, GameObject& obj) {
    // Count may be smaller than the list, in which case the extra placements are ignored: 2 with
    // three entries loads the first two, while 3 with two entries throws. The negative test comes
    // first because the cast would turn -1 into a huge number.
    if (Count < 0 || size_t(Count) > MGTransformVariables.size())
        throw LevelLoadError(std::string(ClassName()) + ": Count " + std::to_string(Count) + " does not match the " +
                             std::to_string(MGTransformVariables.size()) + " MGTransformVariables");
    // Before the template lookup, so a level without stations loads even if that template is
    // absent.
    if (Count == 0) return;
    const engine::Prefab* prefab = factory.GetPrefab(LevelObjectTypes::MiniGamePrefab);
    if (!prefab || !*prefab) throw LevelLoadError(std::string(ClassName()) + ": no template for kind 17 MiniGamePrefab");
    for (int i = 0; i < Count; ++i) {
        GameObject* copy = factory.Instantiate(*prefab, &obj.transform());
        if (!copy) throw LevelLoadError(std::string(ClassName()) + ": the template of kind 17 made no object");
        // The placement is in world terms, so it is applied once the copy has its parent.
        ApplyWorldPlacement(copy->transform(), MGTransformVariables[size_t(i)]);
    }
}

// ---- the template ----------------------------------------------------------------
// The station: a teal pad with an arch at its mouth, a rack of ten gear points and its
// count ("+13 Capacity") over the rack.

namespace {
using Tags = Game::GlobalVariables;
using namespace parts;
} // namespace

// Starts with no stations; the record's OnLoad adds them as children, which is where
// CollectStations looks.
GameObject* BuildMiniGameManager(Scene& s, Transform* p, const RoadKind&) {
    GameObject* go = Node(s, p, "MiniGameManager");
    go->AddComponent<MiniGameManager>();
    return go;
}

// The mouth (tagged "MiniGame/Enter") is the station's origin; the exit is 3 m on.
GameObject* BuildMiniGame(Scene& s, Transform* p, const RoadKind&) {
    GameObject* go = Node(s, p, "MiniGame");
    go->SetTag(std::string(Tags::TagMiniGameEnter));
    AddTrigger(*go, {5.f, 2.f, 0.6f}, {0, 1.f, 0});
    auto* station = go->AddComponent<MiniGame>();
    station->_mgEnterTriggerListener = ListenFor(*go, {Tags::TagPlayer});
    // Runs from z -0.25 to 3.25, so it lies under both the mouth at 0 and the exit at 3.
    Part(s, &go->transform(), "Pad", BuiltinMesh::Cube, {5.f, 0.1f, 3.5f}, Material(kStationColor), {0, 0.05f, 1.5f});
    GameObject* portal = Node(s, &go->transform(), "Portal");
    for (float x : {-2.4f, 2.4f}) Part(s, &portal->transform(), "Post", BuiltinMesh::Cube, {0.2f, 2.6f, 0.2f}, Material(kCogColor), {x, 1.3f, 0});
    Part(s, &portal->transform(), "Lintel", BuiltinMesh::Cube, {5.f, 0.25f, 0.25f}, Material(kCogColor), {0, 2.6f, 0});
    station->_portalCapacityObject = portal;
    GameObject* conveyor = Node(s, &go->transform(), "Conveyor", {0, 0.1f, -0.5f});
    station->_conveyorPoint = &conveyor->transform();
    station->_miniParticle = AddBurst(s, &conveyor->transform(), kCogColor, "Arrival");
    // Ten gear points on a rack at the road's edge, two rows of five.
    Part(s, &go->transform(), "Rack", BuiltinMesh::Cube, {0.2f, 2.6f, 3.f}, Material(Shade(kStationColor, 0.7f)),
                            {2.38f, 1.3f, 1.5f});
    // i / 5 gives the row and i % 5 the place along it: point 7 is at height 0.8 + 1.1 = 1.9 and z
    // 0.3 + 1.2 = 1.5. GetGearPoint scans in this order, so the lower row fills first, from the
    // mouth towards the exit.
    for (int i = 0; i < 10; ++i) {
        GameObject* point = Node(s, &go->transform(), "GearPoint_" + std::to_string(i),
                                 {2.1f, 0.8f + 1.1f * float(i / 5), 0.3f + 0.6f * float(i % 5)});
        station->_gearPoints.push_back({&point->transform(), nullptr, false});
    }
    station->_capacityCountTMP = Label(s, &go->transform(), "Count", {1.6f, 3.1f, 1.5f}, 0.6f, kLabelColor, "+0 Capacity");
    GameObject* exit = Node(s, &go->transform(), "Exit", {0, 0, 3.f});
    // The trigger sits on the exit node itself, where DestroyMiniGameExit looks for the box to
    // remove.
    AddTrigger(*exit, {5.f, 2.f, 0.6f}, {0, 1.f, 0}, Tags::TagMiniGameExit);
    station->_miniGameExit = exit;
    station->_exitTriggerListener = ListenFor(*exit, {Tags::TagPlayer});
    return go;
}

} // namespace Game
