#pragma once
// The enemies' clips and the pose that shows them. Our animator keeps only the
// state and its time, so each figure carries an EnemyPose that moves its parts
// from them after the animators have run: the idle breathes, the run swings arms
// and legs, a hit reaction throws the body back, the death topples the figure
// while it shrinks away.
//
//   animator->SetController(GunmanClips());
//   auto* pose = go->AddComponent<EnemyPose>();
//   pose->_animator = animator;
//   pose->AddPart(PoseRole::LegL, leg, {-0.17f, 0.8f, 0});   // swings about the hip
#include <array>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {
class Animator;
class AnimatorController;
class GameObject;
} // namespace engine

namespace Game {

enum class PoseRole : int { Body, Head, ArmL, ArmR, LegL, LegR, Count };

// The clips: states "Idle", "HitReaction" and "Death" (gunman, boss), "Idle", "Run"
// and "Death" (thief, whose idle clip carries the "EventShoot" event), with the
// triggers of the same names.
std::shared_ptr<const engine::AnimatorController> GunmanClips();
std::shared_ptr<const engine::AnimatorController> ThiefClips();
std::shared_ptr<const engine::AnimatorController> BossClips();

class EnemyPose : public engine::Component {
public:
    engine::Animator* _animator = nullptr;
    engine::Vector3 _hip{0, 0.8f, 0}; // what the upper body leans about, in the parts' parent space

    // A part at its rest pose, turning about `joint` (its parent's space). A part
    // taken off its parent (a gunman's shed piece) is no longer posed.
    void AddPart(PoseRole role, engine::GameObject* part, engine::Vector3 joint);

    void LateUpdate() override;

    // The angles of the current frame, for tests: the body's lean, a role's swing,
    // the whole figure's fall (degrees about x).
    float BodyLean() const { return _pose.body; }
    float Swing(PoseRole role) const { return _pose.swing[size_t(role)]; }
    float Fall() const { return _pose.fall; }

    struct Pose {
        float fall = 0, body = 0, lift = 0;
        std::array<float, size_t(PoseRole::Count)> swing{};
    };

private:
    struct Part {
        engine::Ref<engine::GameObject> object;
        engine::Transform* parent;
        PoseRole role;
        engine::Vector3 joint, restPosition;
        engine::Quaternion restRotation;
    };
    std::vector<Part> _parts;
    Pose _pose;
};

} // namespace Game
