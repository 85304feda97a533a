/*
 * Awake caches the rectangle and canvas that both link attempts hand to the ads manager. Start
 * tries at once, and on failure stores the SDK pointer together with the subscription handle so
 * that Unsubscribe can undo it later.
 */
#include "halcyra/PlayOnAnchor.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "halcyra/AdsManager.h"
#include "halcyra/Halcyra.h"
#include "halcyra/HalcyraLogger.h"
#include "halcyra/MainThreadDispatcher.h"

namespace halcyra {

void PlayOnAnchor::Awake() {
    _rt = gameObject().GetComponent<engine::ui::RectTransform>();
    _canvas = gameObject().GetComponentInParent<engine::ui::Canvas>();
    if (!_canvas) HalcyraLogger::Error("PlayOnAnchor must be a descendant of Canvas!");
}

void PlayOnAnchor::Start() {
    if (AdsManager::LinkLogoToRectTransform(_anchor, _rt, _canvas)) {
        engine::Destroy(this);
        return;
    }
    IAudioLogoSdk* sdk = Halcyra::Sdks().audioLogo;
    if (!sdk) return;
    // Guards the callback, which may run after this component is gone.
    engine::LifeRef life(this);
    Unsubscribe(); // never there twice
    subscribedTo_ = sdk;
    linkStep_ = sdk->OnInitializationFinished.Add(OnMain<>([this, life] {
        if (life.Alive()) LinkStep();
    }));
}

void PlayOnAnchor::LinkStep() {
    Unsubscribe();
    AdsManager::LinkLogoToRectTransform(_anchor, _rt, _canvas);
    engine::Destroy(this);
}

void PlayOnAnchor::OnDisable() { Unsubscribe(); }

// Clearing both fields makes a repeat call do nothing, as when OnDisable follows LinkStep.
void PlayOnAnchor::Unsubscribe() {
    if (subscribedTo_) subscribedTo_->OnInitializationFinished.Remove(linkStep_);
    subscribedTo_ = nullptr;
    linkStep_ = 0;
}

} // namespace halcyra
