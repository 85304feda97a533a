#pragma once
#include "engine/tween/Tween.h"

namespace Trellan {

class TweenExtensions {
public:
    // An endless linear pulse: scales uniformly to 1 + amount over duration and back,
    // for ever. The caller keeps the handle and kills it.
    static engine::TweenHandle DOBreath(engine::Transform& self, float amount, float duration) {
        return engine::Tweens::Scale(self, 1.f + amount, duration)
            .SetEase(engine::Ease::Linear)
            .SetLoops(-1, engine::LoopType::Yoyo);
    }
};

} // namespace Trellan
