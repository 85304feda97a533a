#pragma once
// A band that halves the player's speed while the player is on it, and the
// scrolling surfaces: the band's own texture and the road's conveyor.
#include "engine/core/Component.h"
#include "engine/di/Inject.h"
#include "engine/render/RenderTypes.h"
#include "game/world/collectables/PickupLinks.h"
#include "game/world/levelfile/LevelRecords.h"

namespace engine {
class Collider;
class MaterialAsset;
class MeshRenderer;
namespace di {
class Container;
}
} // namespace engine

namespace engine {
class Scene;
}

namespace Game {

// Light cross stripes on white: tinted by a material, they show a band or belt
// scrolling. One texture per runtime, made on first use.
engine::SpriteHandle BandStripes(engine::Scene& scene);

class Slower : public engine::Component {
public:
    PickupLinks links;
    void Construct(PickupLinks injected) { links = injected; }
    void PlayerEntered();
    void PlayerLeft();
};

// On the band's collider.
class SlowerCollision : public engine::Component {
public:
    void Start() override { _slower = gameObject().GetComponent<Slower>(); }
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

private:
    Slower* _slower = nullptr;
};

// Scrolls the band's texture along the road.
class SlowerMove : public engine::Component {
public:
    float _bandSpeed = 0; // set on the template

    void Start() override;
    void Update() override;
    void ChangeSpeed(float speed) { _bandSpeed = speed; }
    float Offset() const { return _offset; }

private:
    engine::MaterialAsset* _bandMaterial = nullptr;
    float _offset = 0;
};

// Scrolls a conveyor surface; the shader reads the vector "_Offset", our renderer
// the texture offset, so both are written.
class ConveyorMove : public engine::Component {
public:
    float _bandSpeed = 0;                    // set on the template
    engine::MeshRenderer* _renderer = nullptr; // the belt; this object's own when unset

    void Start() override;
    void Update() override;
    void ChangeSpeed(float speed) { _bandSpeed = speed; }
    float Offset() const { return _offset; }
    // The belt's material, the one the colour listeners recolour; null before the start.
    engine::MaterialAsset* BandMaterial() const { return _bandMaterial; }

private:
    engine::MaterialAsset* _bandMaterial = nullptr;
    float _offset = 0;
};

} // namespace Game

namespace Game {

// The envelope places the slower inside its holder; ParentVariables places the holder.
class SlowerSL final : public SaveableLevelObject {
public:
    Game::TransformVariables ParentVariables;
    std::string_view ClassName() const override { return "SlowerSL"; }
    void VisitFields(FieldVisitor& v) override;
    void OnSave() override;
    void OnLoad(ILevelObjectFactory&, engine::GameObject& obj) override;
    void OnSetTransform(engine::GameObject& obj, bool isTransformSet) override;
};

} // namespace Game
