/*
 * Animates figures built of separate parts by formula: the controllers made here hold states,
 * lengths and transitions, and Sample turns the current state and its time into angles. In
 * LateUpdate, EnemyPose reads the animator's layer 0, samples a pose and places each part from its
 * stored rest position, so nothing accumulates from frame to frame. Parts must be registered
 * through AddPart while they are at rest. The three controllers are built on first use and shared
 * from then on.
 */
#include "game/world/enemies/EnemyPose.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace Game {

namespace {

constexpr float kTau = 6.2831853f, kPi = 3.1415927f;

// Sample compares these with the state's name hash, so they must match the names given to
// AddState. A state that matches none leaves the figure in its rest pose.
const int kIdle = engine::AnimatorHash("Idle");
const int kRun = engine::AnimatorHash("Run");
const int kHitReaction = engine::AnimatorHash("HitReaction");
const int kDeath = engine::AnimatorHash("Death");

// Idle loops; a hit reaction plays once and goes back to idle; a death from
// anywhere holds its last pose.
void AddCommon(engine::AnimatorController& c, engine::AnimatorLayer& base, float idleLength) {
    c.AddTrigger("Idle");
    c.AddTrigger("Death");
    base.AddState("Idle", idleLength, true);
    base.AddState("Death", 0.3f);
    // NoSelf keeps a repeated trigger from starting the fall over.
    base.AddTransition("Any", "Death").If("Death").NoSelf();
    base.AddTransition("Any", "Idle").If("Idle").NoSelf();
}

void AddHitReaction(engine::AnimatorController& c, engine::AnimatorLayer& base) {
    c.AddTrigger("HitReaction");
    base.AddState("HitReaction", 0.35f);
    base.AddTransition("Idle", "HitReaction").If("HitReaction");
    // Unlike death, a new hit restarts the reaction. These transitions start from Idle and
    // HitReaction and not from Any, so a hit cannot pull a figure out of Death.
    base.AddTransition("HitReaction", "HitReaction").If("HitReaction");
    base.AddTransition("HitReaction", "Idle").ExitTime(1.f);
}

// Gives the controller a const type once it is built, so the users of the shared copy cannot alter
// it. The lambda in ThiefClips also takes its return type from here.
std::shared_ptr<const engine::AnimatorController> Shared(std::shared_ptr<engine::AnimatorController> c) {
    return c;
}

// Idle, hit reaction and death: the gunman's and the boss's.
std::shared_ptr<const engine::AnimatorController> HitClips(const char* name, float idleLength) {
    auto c = std::make_shared<engine::AnimatorController>(name);
    auto& base = c->AddLayer("Base");
    AddCommon(*c, base, idleLength);
    AddHitReaction(*c, base);
    return Shared(c);
}

EnemyPose::Pose Sample(int state, float time) {
    EnemyPose::Pose p;
    auto& s = p.swing;
    // Time counts in lengths of the state. At 2.25, loop is 0.25, so the wave is at its peak,
    // while once has stopped at 1.
    const float loop = time - std::floor(time), once = std::clamp(time, 0.f, 1.f);
    const float wave = std::sin(kTau * loop);
    if (state == kRun) {
        // Arms against legs, the body forward into the run, a bounce per stride.
        s[size_t(PoseRole::LegL)] = 35.f * wave;
        s[size_t(PoseRole::LegR)] = -35.f * wave;
        s[size_t(PoseRole::ArmL)] = -30.f * wave;
        s[size_t(PoseRole::ArmR)] = 30.f * wave;
        p.body = 12.f;
        p.lift = 0.06f * std::fabs(wave);
    } else if (state == kHitReaction) {
        // Half a sine wave starts and ends at zero, so the reaction leaves and rejoins the upright
        // pose without a jump; the body leans furthest, 22 degrees, midway.
        const float kick = std::sin(kPi * once);
        p.body = 22.f * kick;
        s[size_t(PoseRole::Head)] = 12.f * kick;
        s[size_t(PoseRole::ArmL)] = s[size_t(PoseRole::ArmR)] = -35.f * kick;
    } else if (state == kDeath) {
        // The fall is fast at first and then slows: halfway through it is 80 * (1 - 0.25) = 60
        // degrees. The clamped time then holds it at 80.
        p.fall = 80.f * (1.f - (1.f - once) * (1.f - once));
        p.body = 15.f * once;
    } else if (state == kIdle) {
        p.body = 2.f * wave;
        p.lift = 0.025f * wave;
        // The head runs one radian ahead of the body, so the two do not move in step.
        s[size_t(PoseRole::Head)] = 3.f * std::sin(kTau * loop + 1.f);
        s[size_t(PoseRole::ArmL)] = 6.f * wave;
        s[size_t(PoseRole::ArmR)] = -6.f * wave;
    }
    return p;
}

bool Upper(PoseRole role) { return role != PoseRole::LegL && role != PoseRole::LegR; }

} // namespace

std::shared_ptr<const engine::AnimatorController> GunmanClips() {
    static const auto clips = HitClips("Gunman", 1.6f);
    return clips;
}

std::shared_ptr<const engine::AnimatorController> ThiefClips() {
    static const auto clips = [] {
        auto c = std::make_shared<engine::AnimatorController>("Thief");
        c->AddTrigger("Run");
        auto& base = c->AddLayer("Base");
        AddCommon(*c, base, 1.2f);
        // The front state is Idle because AddCommon adds it first, so this line relies on that
        // order and on running before other changes to the list.
        base.states.front().AddEvent(0.5f, "EventShoot");
        base.AddState("Run", 0.5f, true);
        base.AddTransition("Any", "Run").If("Run").NoSelf();
        return Shared(c);
    }();
    return clips;
}

std::shared_ptr<const engine::AnimatorController> BossClips() {
    static const auto clips = HitClips("Boss", 2.4f);
    return clips;
}

void EnemyPose::AddPart(PoseRole role, engine::GameObject* part, engine::Vector3 joint) {
    if (!part) return;
    engine::Transform& t = part->transform();
    // The parent is stored beside the rest pose so that LateUpdate can tell when a part has been
    // taken off the figure.
    _parts.push_back({engine::Ref<engine::GameObject>(part), t.parent(), role, joint, t.localPosition(), t.localRotation()});
}

void EnemyPose::LateUpdate() {
    if (!_animator) return;
    const engine::AnimatorStateInfo info = _animator->GetCurrentAnimatorStateInfo(0);
    _pose = Sample(info.shortNameHash, info.normalizedTime);
    const engine::Quaternion fall = engine::math::AngleAxis(_pose.fall, {1, 0, 0});
    const engine::Quaternion body = engine::math::AngleAxis(_pose.body, {1, 0, 0});
    const engine::Vector3 lift{0, _pose.lift, 0};
    for (const Part& part : _parts) {
        engine::GameObject* go = part.object.Get();
        // Parts that are gone or have a new parent are skipped; otherwise a shed piece would be
        // pulled back to the figure against its physics.
        if (!go || go->transform().parent() != part.parent) continue;
        const engine::Quaternion swing = engine::math::AngleAxis(_pose.swing[size_t(part.role)], {1, 0, 0});
        // Turns the part about its joint and not its own centre. A leg with its joint at 0.8 and
        // its centre at 0.4 swings the 0.4 below the hip, and the hip stays put.
        engine::Vector3 at = part.joint + swing * (part.restPosition - part.joint);
        engine::Quaternion rot = swing * part.restRotation;
        if (Upper(part.role)) {
            // The swing is applied first and the bend about the hip after it, so an arm swings
            // relative to the leaning body. The legs skip both bend and lift, which keeps the feet
            // from following the body's sway.
            at = _hip + body * (at - _hip) + lift;
            rot = body * rot;
        }
        // The fall turns the whole figure about its feet.
        go->transform().SetLocalPositionAndRotation(fall * at, fall * rot);
    }
}

} // namespace Game
