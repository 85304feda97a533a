#pragma once
// A jump pad: the player touching it (relayed by its trigger listener) jumps to the
// point its jump distance ahead of the pad; the kind is the template's.
#include <utility>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/di/Inject.h"
#include "game/world/collectables/PickupLinks.h"
#include "game/world/levelfile/LevelRecords.h"
#include "kit/components/Event.h"
#include "kit/components/TriggerListener.h"

namespace engine {
class Animator;
class Collider;
namespace di {
class Container;
}
} // namespace engine

namespace Game {

enum class JumperTypes : int { None = 0, Jumper = 1, Jumper1 = 2, Jumper2 = 3 };

class Jumper : public engine::Component {
public:
    // Template setup.
    Trellan::TriggerListener* _triggerListener = nullptr;
    engine::Animator* _animator = nullptr; // optional

    void SetData(float jumpDistance) { _jumpDistance = jumpDistance; }
    std::pair<float, JumperTypes> GetData() const { return {_jumpDistance, _type}; }
    JumperTypes Type() const { return _type; }
    void SetType(JumperTypes type) { _type = type; }

    void Construct(PickupLinks injected) { links = injected; }
    void Start() override;
    void OnDestroy() override;

    // A relayed contact: the player jumps unless already in the air.
    void Jump();

    PickupLinks links;

private:
    float _jumpDistance = 0;
    JumperTypes _type = JumperTypes::None;
    Trellan::EventLinks _eventLinks;
};

} // namespace Game

namespace Game {

class JumperSL final : public SaveableLevelObject {
public:
    float JumpDistance = 0;
    int JumperType = 0; // JumperTypes; not applied, the template carries the kind
    std::string_view ClassName() const override { return "JumperSL"; }
    void VisitFields(FieldVisitor& v) override;
    void OnSave() override;
    void OnLoad(ILevelObjectFactory&, engine::GameObject& obj) override;
};

} // namespace Game
