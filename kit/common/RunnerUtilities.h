#pragma once
// Road objects leave play by shrinking to nothing, then go away.
namespace engine {
class GameObject;
class Animator;
}

namespace Trellan {

class RunnerUtilities {
public:
    // Shrinks the local scale to zero linearly over scaleDuration seconds of scaled
    // time, then kills the transform's other tweens and destroys the object. If the
    // object dies first, nothing further happens.
    static void DestroyScale(engine::GameObject& gameObj, float scaleDuration);
    // The same, then deactivates the object instead.
    static void DisableScale(engine::GameObject& gameObj, float scaleDuration);
    // Resets every trigger parameter, in parameter order; other kinds stay.
    static void ResetAllAnimatorTriggers(engine::Animator& animator);
};

} // namespace Trellan
