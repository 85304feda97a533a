#pragma once
// A layered breakable object. `_materials` holds one colour per layer; the record's
// material index picks the starting layer and is checked against the list. Damage
// drops pieces that fly to the gun's year bar and add years to the gun.
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Prefab.h"
#include "engine/di/Inject.h"
#include "engine/tween/Tween.h"
#include "game/GlobalVariables.h"
#include "game/player/gun/GunSeams.h"
#include "game/player/gun/IHit.h"
#include "game/world/collectables/CollectableAnimated.h"
#include "game/world/levelfile/LevelRecords.h"

namespace engine {
class MeshRenderer;
class Rigidbody;
} // namespace engine

namespace Game {

class CameraManager;

struct CollectableFractureDatas {
    float healt = 0;
    int fractureCount = 0;
    float evolveValuePerCube = 0;
    int materialIndex = 0;
};

// One dropped piece: pushed back, then flies to the year bar and adds its years.
// Pieces come from the runtime's template pool and go back to it when they land.
class FracturePart : public engine::Component {
public:
    static constexpr float kFlyWait = 1.f, kFlyTime = 0.6f, kPush = 0.2f;

    engine::Rigidbody* _rbody = nullptr;
    engine::MeshRenderer* _meshRenderer = nullptr;
    float CollectValue = 0;
    bool Used = false;

    // Given by the object that drops it.
    PickupLinks links;
    engine::Ref<engine::Transform> target; // the year bar's needle; none: shrinks in place

    // Sends the piece off from where it was placed, as new.
    void Launch();
    void SetColor(const engine::Color& c);

private:
    void Fly();
    engine::TweenHandle _jumpTween;
    engine::Vector3 _restScale{1};
    bool _launched = false;
};

class CollectableFracture : public CollectableAnimated, public IHit {
public:
    static constexpr const char* kStateName = "FractureObject";
    static constexpr const char* kAnimationEndEvent = "EventOnAnimationEnd";

    // Set on the template.
    std::vector<std::shared_ptr<const engine::Prefab>> _fractures;
    engine::MeshRenderer* _insideMesh = nullptr;
    engine::MeshRenderer* _globeSphere = nullptr;
    std::vector<engine::MeshRenderer*> _fracturePartsMesh;
    engine::GameObject* _fracturePartsHolder = nullptr;
    engine::ParticleBurst* _endBrickParticle = nullptr;
    // Where pieces fly; set by the scene (the year bar), else the magazine.
    engine::Transform* EvolveNeedle = nullptr;
    IEvolveNeedle* _needleSource = nullptr;

    void Construct(PickupLinks injected, engine::di::Optional<CameraManager> cameraManager,
                   engine::di::Optional<IEvolveNeedle> needleSource);

    // False (nothing changed) when materialIndex is negative or past the template's
    // material list; a template without materials keeps the index as given.
    bool SetDatas(float healt, int fractureCount, float evolveValuePerCube, int materialIndex) {
        if (materialIndex < 0) return false;
        if (!_materials.empty() && size_t(materialIndex) >= _materials.size()) return false;
        _healt = healt;
        _fractureCount = fractureCount;
        _evolveValuePerCube = evolveValuePerCube;
        _startMaterial = materialIndex;
        return true;
    }
    CollectableFractureDatas GetDatas() const { return {_healt, _fractureCount, _evolveValuePerCube, _startMaterial}; }

    void SetMaterials(std::vector<engine::Color> materials) { _materials = std::move(materials); }
    const std::vector<engine::Color>& Materials() const { return _materials; }

    int MaterialIndex() const { return _materialIndex; }
    int CurrentFractureCount() const { return _currentFractureCount; }
    float Remainder() const { return remainder; }

    void Start() override;
    void OnDestroy() override;
    void FixedUpdate() override;
    void Hit(float power, engine::Vector3 pos) override;
    using CollectableAnimated::Hit;
    std::string_view HitTag() const override { return GlobalVariables::TagCollectableFracture; }
    // The clip's end event.
    void EventOnAnimationEnd();

private:
    void DropPieces(float val, const engine::Vector3& pos);
    engine::Transform* PieceTarget(); // where dropped pieces fly
    void LayerEnd();
    int NextMaterial(int index) const { return index + 1 < int(_materials.size()) ? index + 1 : 0; }
    void Paint(engine::MeshRenderer* r, int index) const;

    std::vector<engine::Color> _materials;
    int _materialIndex = 0;
    int _startMaterial = 0; // index into _materials
    int _currentFractureCount = 0;
    float _totalFrame = 30;
    int _fractureCount = 0;
    float _evolveValuePerCube = 0;
    float remainder = 0;
    CameraManager* _cameraManager = nullptr;
    engine::TweenHandle _scaleTween;
    int _eventListener = 0;
    engine::Ref<engine::Animator> _listened;
};

} // namespace Game

namespace Game {

class CollectableFractureSL final : public SaveableLevelObject {
public:
    float Health = 0;
    int FractureCount = 0;
    float EvolveValPerCube = 0;
    int MaterialIndex = 0;
    Game::TransformVariables ParentTransform;
    std::string_view ClassName() const override { return "CollectableFractureSL"; }
    void VisitFields(FieldVisitor& v) override;
    void OnSave() override;
    void OnLoad(ILevelObjectFactory&, engine::GameObject& obj) override;
};

} // namespace Game
