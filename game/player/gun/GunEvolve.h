#pragma once
// The gun's years and eras: the year keeper that switches each hand's gun by era,
// the evolve bar on the game screen (era icons, first years or "MAX", a fill and a
// needle), the floating year-change label, the evolve upgrade's rate panel, and the
// listener that shows and hides the bar around a run.
//
// Only saved changes (the evolve upgrade, the gun offer's jump) reach the "Year"
// preference, and they are added to the saved year, never to the run's year: what
// a run gains from pieces or loses to obstacles is dropped at the next run.
#include <array>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/di/Inject.h"
#include "engine/di/SignalBus.h"
#include "engine/di/Subscriptions.h"
#include "engine/render/RenderTypes.h"
#include "engine/tween/Tween.h"
#include "game/player/PlayerFeedbacks.h"
#include "game/player/gun/GunEras.h"
#include "game/player/gun/GunSeams.h"
#include "kit/common/MonoSingleton.h"
#include "kit/components/Event.h"
#include "kit/feedback/Feedback.h"

namespace engine {
class WorldText;
class ParticleBurst;
class SceneCamera;
namespace ui {
class Image;
class Text;
class RectTransform;
} // namespace ui
} // namespace engine

namespace Trellan {
class GameManager;
}

namespace Game {

class GunController;
class GoldGunController;
class PlayerShooter;
class EvolveProgressController;

inline constexpr const char* kEvolveText = "EVOLVE";

// The floating label over the gun: a signed value and a word, rising and fading.
class GunEvolveTextVisualisation : public engine::Component, public IValueText {
public:
    engine::WorldText* _yearTMP = nullptr;
    engine::Color _red{1, 0, 0, 1};
    engine::Color _green{0, 1, 0, 1};
    float _toYValue = 0.8f;
    float _durationMove = 0.6f;
    float _delayFade = 0.1f;
    engine::Vector3 _initPos{0};
    engine::SceneCamera* _cam = nullptr;

    static constexpr size_t kTextRoom = 64;
    void Awake() override;
    void LateUpdate() override;
    void Activate(float val, const std::string& secondaryText) override;
    float Alpha() const { return _alpha; }

private:
    void SetAlpha(float a);
    engine::Vector3 _initScale{1};
    float _alpha = 1;
    engine::TweenHandle _moveTween, _fadeTween;
};

// The year keeper. Also the gun level the shooter and the turrets read.
class GunEvolveController : public Trellan::MonoSingleton<GunEvolveController>, public IGunLevelSource {
public:
    static constexpr float DEFAULT_YEAR = 0;
    static constexpr const char* KEY_YEAR = "Year";
    static constexpr const char* SECONDARY_TEXT = kEvolveText;

    // Scene values: the main, second and third hand, the label, the gold gun.
    GunController* _gunController = nullptr;
    GunController* _gunController2 = nullptr;
    GunController* _gunController3 = nullptr;
    GunEvolveTextVisualisation* _gunEvolveTextVisualisation = nullptr;
    GoldGunController* _goldGun = nullptr;

    void Construct(engine::di::SignalBus& signalBus, engine::di::Optional<GunEvolveSO> eras,
                   engine::di::Optional<EvolveProgressController> bar, Trellan::Feedback feedback,
                   engine::di::Optional<Trellan::GameManager> gameManager);
    // The same without a container; the bar and the game manager may be absent.
    void Bind(engine::di::SignalBus& signalBus, EvolveProgressController* bar, const GunEvolveSO& eras,
              Trellan::Feedback feedback = {}, Trellan::GameManager* gameManager = nullptr);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    float Year() const { return _year; }
    float SavedYear() const { return _savedYear; }
    void IncreaseYear(float val, bool saveYear);
    // The gun offer's jump to an era's first year; saved as that year.
    void SetLevel(int index, bool saveYear);
    float GetLevel() const;
    int GetGunLevel() const override;
    void ResetYear();
    void GoldGunActivate() { _goldGunActiveness = true; }
    void ReturnDefaultGun();
    bool GoldGunActiveness() const { return _goldGunActiveness; }

    void OnDoubleGunActivate();
    void OnTripleGunActivate();
    void OnDoubleGunDisable();
    void OnTripleGunDisable();
    void PlaySoundEvolveButton();
    void CheckHand();

private:
    void Subscribe();
    void OnUpgradeSignal(const Trellan::OnEvolveUpgradedSignal& s);
    // A new run: hide what the hands show first, then the gold and the extra hands,
    // then the saved year's guns; the other order could leave a hand empty.
    void OnNewRun();
    void Change(float newYear, float shownChange, float newSaved, bool save);
    void SwitchOn(GunController* hand);
    // Swaps spin the player and sound only in a live run: before the start tap the
    // player stays still (and its state None) while the level's guns come on.
    bool InRun() const;

    float _year = DEFAULT_YEAR;
    float _savedYear = DEFAULT_YEAR;
    bool _goldGunActiveness = false;
    const GunEvolveSO* _gunEvolveSO = nullptr;
    // The bar may go first at a scene's end.
    engine::Ref<EvolveProgressController> _evolveProgressController;
    Trellan::EventLinks _barLinks;
    Trellan::Feedback _feedback;
    Trellan::GameManager* _gameManager = nullptr;
    engine::di::SignalBus* _signalBus = nullptr;
    engine::di::Subscriptions _subs;
};

// An era's icon and label on the bar.
class EvolveItemView : public engine::Component {
public:
    engine::ui::Text* _evolveValueTMP = nullptr;
    engine::ui::Image* _evolveIcon = nullptr;
    void SetIcon(engine::SpriteHandle sprite);
    void SetEvolveValueTMP(const std::string& text);
};

// The evolve bar.
class EvolveProgressController : public Trellan::MonoSingleton<EvolveProgressController>, public IEvolveNeedle {
public:
    // (years, save): how road objects and the debug options change the year.
    Trellan::Event<float, bool> OnEvolveUpgraded;

    // Scene values.
    EvolveItemView* _currentItem = nullptr;
    EvolveItemView* _targetItem = nullptr;
    engine::ui::Image* _fillIMG = nullptr;
    engine::ui::Text* _eraTitle = nullptr;
    bool _fillNeedleActiveness = true;
    engine::ui::RectTransform* _fillNeedle = nullptr;
    float _needleYMax = 100, _needleYMin = 0;
    engine::ParticleBurst* _evolveBarChangeParticle = nullptr;
    // One sprite per era, made with the bar.
    std::vector<engine::SpriteHandle> _icons;
    // The world point under the needle that pieces fly to, and the camera that sees it.
    engine::Transform* _needleAnchor = nullptr;
    engine::SceneCamera* _camera = nullptr;
    float _anchorDepth = 4.f;
    float _speed = 15.f;

    void Construct(engine::di::SignalBus& signalBus, const GunEvolveSO& eras) { Bind(signalBus, eras); }
    void Bind(engine::di::SignalBus& signalBus, const GunEvolveSO& eras);
    void Start() override;
    void OnDestroy() override;

    int GetIndexOfValRange() const;
    int GetIndexOfValRange(int year) const;
    // Answers whether anything heard it.
    bool SetEvolveLevel(int index);
    engine::Transform* GetNeedle() override;
    float GetNeedleY() const;
    void SetItemValues(int index);
    const GunEvolveSO* GetActiveGunEvolveSO() const { return _gunEvolveSO; }
    int GetMaxYearCount() const;
    void OnNewLevelStart();
    void SetProgressBar(const Trellan::OnEvolveYearUpgradedSignal& s);

    float ShownYear() const { return _oldLevel; }
    float Fill() const;
    bool MaxReached() const { return _maxReached; }
    bool Animating() const { return _fillTween.IsActive(); }
    const std::string& CurrentLabel() const { return _labels[0]; }
    const std::string& TargetLabel() const { return _labels[1]; }

private:
    void Hide();
    void SetFill(float fill);
    void OnTweenUpdate();
    float FillFor(int index) const;

    const GunEvolveSO* _gunEvolveSO = nullptr;
    engine::TweenHandle _fillTween;
    float _oldLevel = 100;
    float _fill = 0;
    bool _maxReached = false;
    bool _initialised = false;
    int _shownIndex = -2;
    std::array<std::string, 2> _labels;
    engine::di::SignalBus* _signalBus = nullptr;
    engine::di::Subscriptions _subs;
};

// The evolve upgrade's rate panel: the rate the saved year gives and the next one.
class EvolveIncrement : public engine::Component {
public:
    engine::ui::Text* _currentRate = nullptr;
    engine::ui::Text* _nextRate = nullptr;
    const EvolveVisualRateSO* _evolveVisualRateSO = nullptr;
    engine::GameObject* _progressPanel = nullptr;
    const GunEvolveSO* gunEvolveSO = nullptr;

    // The rates come from the container when it binds them.
    void Construct(engine::di::SignalBus& signalBus, engine::di::Optional<EvolveVisualRateSO> rates = {});
    void SetRates(const EvolveVisualRateSO* rates) { _evolveVisualRateSO = rates; }
    void Start() override;
    // Shown again (the upgrade row at the next level end): the saved year may have
    // moved meanwhile, by the gun offer, so it refreshes.
    void OnEnable() override;
    void OnDisable() override { _subs.Clear(); }

    void Refresh();
    float Current() const { return _current; }
    float Next() const { return _nextVal; }

private:
    float _current = 1, _nextVal = 0;
    bool _started = false;
    engine::di::SignalBus* _signalBus = nullptr;
    engine::di::Subscriptions _subs;
};

// Shows the bar when a level is created, hides it when the run ends.
class EvolveBarListener : public engine::Component {
public:
    engine::GameObject* _evolveBar = nullptr;
    void Construct(engine::di::SignalBus& signalBus) { _signalBus = &signalBus; }
    void OnEnable() override;
    void OnDisable() override { _subs.Clear(); }

private:
    void Show();
    void HideBar();
    engine::di::SignalBus* _signalBus = nullptr;
    engine::di::Subscriptions _subs;
};

} // namespace Game
