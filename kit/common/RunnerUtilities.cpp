/*
 * Shrinks scene objects with a scale tween whose completion callback destroys or deactivates them,
 * and clears an animator's triggers.
 */
#include "kit/common/RunnerUtilities.h"

#include "engine/anim/Animator.h"
#include "engine/core/Runtime.h"
#include "engine/tween/Tween.h"

namespace Trellan {
namespace {
void ShrinkThen(engine::GameObject& gameObj, float scaleDuration, bool destroy) {
    engine::Transform& t = gameObj.transform();
    // The callback runs later, so it holds a Ref and checks it instead of keeping a raw pointer.
    engine::Ref<engine::GameObject> target(&gameObj);
    // The tween is bound to the transform, so it dies silently with the object.
    engine::Tweens::Scale(t, engine::Vector3(0.f), scaleDuration)
        .SetEase(engine::Ease::Linear)
        .OnComplete([target, destroy] {
            engine::GameObject* go = target.Get();
            if (!go) return;
            // Done before either ending, so no leftover tween goes on changing a deactivated
            // object's transform.
            engine::Tweens::Kill(&go->transform());
            if (destroy) engine::Destroy(go);
            else go->SetActive(false);
        });
}
} // namespace

void RunnerUtilities::DestroyScale(engine::GameObject& gameObj, float scaleDuration) {
    ShrinkThen(gameObj, scaleDuration, true);
}

// The scale is left at zero, so code that reuses the object has to restore it.
void RunnerUtilities::DisableScale(engine::GameObject& gameObj, float scaleDuration) {
    ShrinkThen(gameObj, scaleDuration, false);
}

void RunnerUtilities::ResetAllAnimatorTriggers(engine::Animator& animator) {
    for (int i = 0; i < animator.parameterCount(); ++i) {
        const auto& parameter = animator.GetParameter(i);
        if (parameter.type == engine::AnimatorParameterType::Trigger) animator.ResetTrigger(parameter.nameHash);
    }
}

} // namespace Trellan
