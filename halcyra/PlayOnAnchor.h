#pragma once
// A UI rectangle where the audio-logo ad's logo should sit. At its start it asks the
// ads manager to link the logo there; when the audio-logo SDK is not ready yet it
// tries once more when that SDK reports its start finished. Either way it then
// removes itself.
#include "engine/core/Component.h"
#include "halcyra/OutsideSdks.h"

namespace halcyra {

class PlayOnAnchor final : public engine::Component {
public:
    LogoPosition _anchor = LogoPosition::TopLeft;

    void Awake() override;
    void Start() override;
    void OnDisable() override;

private:
    void LinkStep();
    void Unsubscribe();
    engine::ui::RectTransform* _rt = nullptr;
    engine::ui::Canvas* _canvas = nullptr;
    IAudioLogoSdk* subscribedTo_ = nullptr;
    int linkStep_ = 0;
};

} // namespace halcyra
