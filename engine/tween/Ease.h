#pragma once
// Easing functions: progress in [0, 1] to eased progress, 0 at 0 and 1 at 1. Back and
// Elastic leave [0, 1] on the way.
namespace engine {

enum class Ease {
    Linear,
    InSine, OutSine, InOutSine,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InQuart, OutQuart, InOutQuart,
    InQuint, OutQuint, InOutQuint,
    InExpo, OutExpo, InOutExpo,
    InCirc, OutCirc, InOutCirc,
    InBack, OutBack, InOutBack,
    InBounce, OutBounce, InOutBounce,
    InElastic, OutElastic, InOutElastic,
};

constexpr float kBackOvershoot = 1.70158f;

// `param` is the overshoot for Back (default kBackOvershoot) and the amplitude for
// Elastic (default 1, values below 1 act as 1); `period` is Elastic's period (0 = 0.3,
// 0.45 for InOut). A negative param means the default.
float EaseValue(Ease ease, float t, float param = -1.f, float period = 0.f);

const char* EaseName(Ease ease);

} // namespace engine
