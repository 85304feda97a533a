/*
 * Keeps a list of registered animators and ticks them from an Update hook. Each animator stores
 * its own slot number, so the list and those numbers must change together. During a tick, an
 * animator that leaves only blanks its slot, and the gaps are closed after the pass.
 */
#include "engine/anim/AnimatorSystem.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/core/HookOrder.h"

namespace engine {

AnimatorSystem::AnimatorSystem(Runtime& rt) : rt_(rt) {
    animators_.reserve(64);
    hook_ = rt_.AddHook(Phase::Update, [this] { TickAll(); }, hook_order::kAnimators);
}

AnimatorSystem::~AnimatorSystem() {
    // The hook captures this, so it must not outlive the system.
    rt_.RemoveHook(hook_);
    for (Animator* a : animators_)
        if (a) {
            a->systemIndex_ = -1;
            a->system_ = nullptr;
        }
}

void AnimatorSystem::Register(Animator* a) {
    if (a->systemIndex_ >= 0) return;
    a->systemIndex_ = int(animators_.size());
    animators_.push_back(a);
}

void AnimatorSystem::Unregister(Animator* a) {
    if (a->systemIndex_ < 0) return;
    const size_t i = size_t(a->systemIndex_);
    a->systemIndex_ = -1;
    if (ticking_) {
        animators_[i] = nullptr; // the list is compacted once the tick is done
        holes_ = true;
        return;
    }
    // The last entry fills the gap, which changes the tick order: removing slot 1 of 5 moves slot
    // 4 there.
    Animator* last = animators_.back();
    animators_.pop_back();
    if (i < animators_.size()) {
        animators_[i] = last;
        if (last) last->systemIndex_ = int(i);
    }
}

void AnimatorSystem::TickAll() {
    const TimeState& t = rt_.time();
    ticking_ = true;
    // Animators enabled by a handler during the tick start on the next frame.
    const size_t n = animators_.size();
    // An index stays valid if a Register during the pass reallocates the vector.
    for (size_t i = 0; i < n; ++i) {
        Animator* a = animators_[i];
        if (!a) continue;
        a->Tick(a->updateMode() == AnimatorUpdateMode::UnscaledTime ? t.unscaledDeltaTime : t.deltaTime);
    }
    ticking_ = false;
    if (holes_) {
        std::erase(animators_, nullptr);
        for (size_t i = 0; i < animators_.size(); ++i) animators_[i]->systemIndex_ = int(i);
        holes_ = false;
    }
}

} // namespace engine
