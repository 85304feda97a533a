#pragma once
// Advances every enabled animator once per frame, after the components' Update.
#include <vector>

#include "engine/core/Runtime.h"

namespace engine {

class Animator;

class AnimatorSystem : public RuntimeService {
public:
    explicit AnimatorSystem(Runtime& rt);
    ~AnimatorSystem() override;

    void Register(Animator* a);
    void Unregister(Animator* a);
    void TickAll();

private:
    Runtime& rt_;
    int hook_ = 0;
    std::vector<Animator*> animators_; // null where one left during a tick
    bool ticking_ = false;
    bool holes_ = false;
};

} // namespace engine
