#pragma once
// Popups and the settings controls. A popup shows at once and hides with a
// half-second fade of scaled time; showing it again during that fade cancels the
// fade and the old on-hide action.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Async.h"
#include "engine/core/Component.h"
#include "engine/di/Inject.h"
#include "engine/di/SignalBus.h"
#include "engine/di/Subscriptions.h"
#include "engine/render/RenderTypes.h"
#include "engine/tween/Tween.h"

namespace engine::ui {
class Button;
class CanvasGroup;
class Image;
} // namespace engine::ui

namespace Trellan {

class SaveManager;
class HapticManager;
class SoundManager;
struct GameSettingData;
struct SDKSettingData;

class IPopup : public engine::Component {
public:
    static constexpr float HideSeconds = 0.5f;

    void Awake() override { Init(); }
    void Init();
    void Show(std::function<void()> onHide = nullptr);
    void Hide();
    // The same fade, but the object stays active.
    void HideAlpha();

    bool isHiding() const { return _fade.IsActive(); }

protected:
    virtual void OnInit() {}
    virtual void OnShow() {}
    virtual void OnHide() {}

    engine::ui::CanvasGroup* canvasGroup = nullptr;

private:
    void FadeOut(bool deactivate);

    std::function<void()> _onHide;
    bool _isInit = false;
    engine::TweenHandle _fade;
};

// A saved on/off switch on a button; its state lives in the save store under its key.
class UIToggle : public engine::Component {
public:
    // Set on the object.
    std::string _key;
    engine::SpriteHandle OnToggleImage;
    engine::SpriteHandle OffToggleImage;

    void Construct(SaveManager& saveManager, GameSettingData& gameSettingData, HapticManager& hapticManager,
                   SoundManager& soundManager);
    void Start() override { Init(); }

    void Init();
    void LoadData();
    void ChangeState(bool state);
    void Clicked();
    void PlayInteraction();
    bool GetToggleState();
    bool state() const { return _toggleButtonState; }
    virtual void Open() {}
    virtual void Close() {}

protected:
    virtual void OnClicked() {}

private:
    bool _toggleButtonState = true;
    bool _initDone = false;
    engine::ui::Button* _button = nullptr;
    SaveManager* _saveManager = nullptr;
    GameSettingData* _gameSettingData = nullptr;
    HapticManager* _hapticManager = nullptr;
    SoundManager* _soundManager = nullptr;
};

// The three switches announce their change after saving it, so hearers read the new state.
class UIToggleSound : public UIToggle {
public:
    void Construct(SaveManager& s, GameSettingData& g, HapticManager& h, SoundManager& m, engine::di::SignalBus& bus) {
        UIToggle::Construct(s, g, h, m);
        _signalBus = &bus;
    }

protected:
    void OnClicked() override;
    engine::di::SignalBus* _signalBus = nullptr;
};
class UIToggleMusic : public UIToggleSound {
protected:
    void OnClicked() override;
};
class UIToggleHaptic : public UIToggleSound {
protected:
    void OnClicked() override;
};

class SettingsPopup : public IPopup {
public:
    // Set on the object.
    engine::ui::Button* _buttonClose = nullptr;
    UIToggle* _soundToggle = nullptr;
    UIToggle* _musicToggle = nullptr;
    UIToggle* _hapticToggle = nullptr;
    engine::ui::Button* _buttonPrivacy = nullptr;

    void Construct(SDKSettingData& sdkSettingData) { _sdkSettingData = &sdkSettingData; }
    UIToggle* SoundToggle() const { return _soundToggle; }
    UIToggle* HapticToggle() const { return _hapticToggle; }

    void CloseClicked() { Hide(); }
    void PrivacyClicked();

protected:
    void OnInit() override;

private:
    SDKSettingData* _sdkSettingData = nullptr;
};

// The settings strip of the header: its button shows the settings popup; Open and
// Close grow and shrink its background around the toggles it holds.
class UISettings : public engine::Component {
public:
    static constexpr float OpenHeight = 425.f;

    // Set on the object.
    engine::ui::Button* _uiButtonSettings = nullptr;

    void Construct(GameSettingData& gameSettingData, engine::di::SignalBus& signalBus, SettingsPopup& settingsPopup);
    void Awake() override { Init(); }
    void Init();
    void SettingOnClicked();
    void Open();
    void Close();
    float backgroundHeight() const;

private:
    void LoadData();
    void SetBgHeight(float h);
    engine::Task OpenToggleButton();

    std::vector<UIToggle*> _uiToggles;
    engine::ui::Image* _bg = nullptr;
    engine::TweenHandle _bgTween;
    float _bgStartRectHeight = 0;
    float _bgCurrentHeight = 0;
    uint64_t _openRoutine = 0;
    bool _initDone = false;
    GameSettingData* _gameSettingData = nullptr;
    engine::di::SignalBus* _signalBus = nullptr;
    SettingsPopup* _settingsPopup = nullptr;
};

// Bursts confetti on PlayConfettiSignal (nothing in the game fires it yet).
class ConfettiScript : public engine::Component {
public:
    std::function<void()> _particle;
    void Construct(engine::di::SignalBus& signalBus);
    void OnDestroy() override;
    void ConfettiFired();
    int bursts() const { return _bursts; }

private:
    engine::di::SignalBus* _signalBus = nullptr;
    engine::di::Subscriptions _subs;
    int _bursts = 0;
};

} // namespace Trellan
