/*
 * Keeps a running year and a saved year, turns the running one into an era index and arms the
 * active hands with that era's gun. A change passes through Change, which updates the label,
 * stores the year if asked, fires the signals and then swaps guns. The bar hears the exact-year
 * signal and tweens a shown year of its own towards it, while the rate panel works from the stored
 * preference. A new run rereads that preference, so it is the state all three parts share. The
 * eras must be set, by Bind or by the built-in fallback, before a year is changed.
 */
#include "game/player/gun/GunEvolve.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/di/Container.h"
#include "engine/scene/Graphics.h"
#include "engine/scene/Renderers.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "game/player/gun/Guns.h"
#include "game/player/gun/PlayerShooter.h"
#include "kit/common/ComponentExtension.h"
#include "kit/shell/GameManager.h"

namespace Game {

using namespace Trellan;
using engine::Tweens;

namespace {

// Built on first use and kept until the program ends, so the pointers that the keeper and the bar
// hold to it stay valid.
const GunEvolveSO& BuiltInEras() {
    static const GunEvolveSO eras = GunEvolveSO::BuiltIn();
    return eras;
}

// The one way the preference is read, so the keeper, the bar and the rate panel agree on its
// limits. With a MaxYear of 100, a stored 250 reads as 100 and a stored -5 as 0. The finite test
// comes first because clamp would let a NaN through.
float StoredYear(const GunEvolveSO& eras) {
    const float y = engine::PlayerPrefs::GetFloat(GunEvolveController::KEY_YEAR, GunEvolveController::DEFAULT_YEAR);
    return std::isfinite(y) ? std::clamp(y, 0.f, eras.MaxYear()) : 0.f;
}

std::string OneDecimal(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", double(v));
    return buf;
}

} // namespace

// ---- floating label -----------------------------------------------------------------
void GunEvolveTextVisualisation::Awake() {
    // Activate puts this scale back each time the label is shown. The object then goes inactive,
    // so nothing is seen until the first change of year.
    _initScale = transform().localScale();
    if (_yearTMP) _yearTMP->ReserveText(kTextRoom); // Activate's longest line
    gameObject().SetActive(false);
}

// The alpha is also held in a field because the fade tween reads its starting value from there,
// which works even with no text attached.
void GunEvolveTextVisualisation::SetAlpha(float a) {
    _alpha = a;
    if (_yearTMP) _yearTMP->color.a = a;
}

void GunEvolveTextVisualisation::Activate(float val, const std::string& secondaryText) {
    if (_yearTMP) {
        char text[kTextRoom];
        // Only zero and gains need a written sign, since the format gives a loss its own minus:
        // 2.5 shows as "+2.5 EVOLVE" and -3 as "-3.0 EVOLVE".
        std::snprintf(text, sizeof text, "%s%.1f %s", val < 0 ? "" : "+", double(val), secondaryText.c_str());
        _yearTMP->SetText(text);
        _yearTMP->color = val < 0 ? _red : _green;
    }
    // A label still in flight must be stopped before it is reset. Its old move would keep writing
    // the position, and that move's completion would hide the label just shown again.
    _moveTween.Kill();
    _fadeTween.Kill();
    transform().SetLocalScale(_initScale);
    transform().SetLocalPosition(_initPos);
    SetAlpha(1);
    gameObject().SetActive(true);
    // Two plain tweens rather than a sequence: a sequence's item list is a heap block
    // each time one is made, and pieces landing on the bar show this label often.
    const float fadeSeconds = std::max(0.f, _durationMove - _delayFade);
    // With the default values the move lasts 0.6 s while the fade waits 0.1 s and runs 0.5 s, so
    // both end together. Hiding hangs on the move alone. A delay longer than the move gives a fade
    // of zero length, not a negative one.
    _moveTween = Tweens::LocalMoveY(transform(), _initPos.y + _toYValue, _durationMove)
                     .OnComplete([this] { gameObject().SetActive(false); })
                     .SetLink(this);
    _fadeTween = Tweens::To<float>([this] { return _alpha; }, [this](float a) { SetAlpha(a); }, 0.f, fadeSeconds)
                     .SetDelay(_delayFade)
                     .SetLink(this);
}

// Taking the camera's whole rotation keeps the text facing the screen however the parent turns. It
// happens in the late pass so that it follows turns made in the frame's ordinary updates.
void GunEvolveTextVisualisation::LateUpdate() {
    if (_cam) transform().SetRotation(_cam->transform().rotation());
}

// ---- year keeper -------------------------------------------------------------------------
void GunEvolveController::Construct(engine::di::SignalBus& signalBus, engine::di::Optional<GunEvolveSO> eras,
                                    engine::di::Optional<EvolveProgressController> bar, Feedback feedback,
                                    engine::di::Optional<GameManager> gameManager) {
    Bind(signalBus, bar, eras ? *eras : BuiltInEras(), feedback, gameManager);
}

// The bus and the eras are kept by address, so both must outlive this keeper. The bar is held
// through a Ref and may be null.
void GunEvolveController::Bind(engine::di::SignalBus& signalBus, EvolveProgressController* bar,
                               const GunEvolveSO& eras, Feedback feedback, GameManager* gameManager) {
    // Dropping the earlier links lets Bind be called again. Otherwise one signal would reach the
    // same handler twice and add its years twice.
    OnDestroy();
    _signalBus = &signalBus;
    _gameManager = gameManager;
    _evolveProgressController.Reset(bar);
    _gunEvolveSO = &eras;
    _feedback = feedback;
    Subscribe();
}

void GunEvolveController::Subscribe() {
    // A second road to IncreaseYear beside the bus signal. Changes on this one play the collected
    // sound whether or not they are saved.
    if (EvolveProgressController* bar = _evolveProgressController.Get())
        _barLinks.Add(bar, bar->OnEvolveUpgraded, [this](float years, bool save) {
            IncreaseYear(years, save);
            _feedback.PlayRandom(AudioClipType::EvolveCollected);
        });
    _subs.Bind(*_signalBus);
    _subs.Add<OnEvolveUpgradedSignal>(this, &GunEvolveController::OnUpgradeSignal);
    _subs.Add<OnGoldDisableSignal>(this, &GunEvolveController::ReturnDefaultGun);
    _subs.Add<OnGoldActivateSignal>(this, &GunEvolveController::GoldGunActivate);
    _subs.Add<OnNextLevelButtonClickedSignal>(this, &GunEvolveController::OnNewRun);
    _subs.Add<OnRetryLevelButtonClickedSignal>(this, &GunEvolveController::OnNewRun);
    _subs.Add<OnCalendarGameReloadedSignal>(this, &GunEvolveController::OnNewRun);
}

void GunEvolveController::OnDestroy() {
    _subs.Clear();
    _barLinks.Clear();
}

// The road reaches the year through the signal with the save flag off (pieces, knocks):
// those are the collected changes and sound like it; the bought upgrade is saved and silent.
void GunEvolveController::OnUpgradeSignal(const OnEvolveUpgradedSignal& s) {
    IncreaseYear(s.Year, s.Save);
    if (!s.Save) _feedback.PlayRandom(AudioClipType::EvolveCollected);
}

// An object that is not the registered instance stops before reading the preference. Eras given by
// an earlier Bind are kept, and the built-in ones only fill a gap.
void GunEvolveController::Awake() {
    MonoSingleton<GunEvolveController>::Awake();
    if (Instance(runtime()) != this) return;
    if (!_gunEvolveSO) _gunEvolveSO = &BuiltInEras();
    _year = _savedYear = StoredYear(*_gunEvolveSO);
}

void GunEvolveController::Start() { CheckHand(); }

// With no game manager the answer is yes, so a keeper bound without one announces its gun swaps.
bool GunEvolveController::InRun() const { return !_gameManager || _gameManager->GetState() == GameState::Game; }

// The label shows the change that was asked for, not the part that fitted. At year 95 of 100, a
// gain of 10 shows "+10.0" while the year stops at 100.
void GunEvolveController::Change(float newYear, float shownChange, float newSaved, bool save) {
    _year = newYear;
    if (_gunEvolveTextVisualisation) _gunEvolveTextVisualisation->Activate(shownChange, SECONDARY_TEXT);
    // The preference has to be written before the signals go out: the rate panel refreshes on the
    // year signal and rereads the stored year, so the other order would show it the old rate.
    if (save) {
        _savedYear = newSaved;
        engine::PlayerPrefs::SetFloat(KEY_YEAR, _savedYear);
    }
    if (_signalBus) {
        // The first signal carries the exact year for the bar, the second the whole years only, so
        // 12.7 goes out as 12.
        _signalBus->Fire(OnEvolveYearUpgradedSignal{_year});
        _signalBus->Fire(EvolveValueChangedSignal{int(_year)});
    }
    // With the gold gun on, the year still moves but the hands stay as they are. ReturnDefaultGun
    // later arms them for whatever year has been reached.
    if (!_goldGunActiveness) CheckHand();
}

// A NaN is refused here because it would survive the clamp and stay in the year. For a saved gain
// of 5 with the run at 30 and the saved year at 20, the results are 35 and 25.
void GunEvolveController::IncreaseYear(float val, bool saveYear) {
    if (!std::isfinite(val)) return;
    const float max = _gunEvolveSO->MaxYear();
    // A saved change moves the saved year by the same amount: the run's own gains and
    // losses stay out of it.
    Change(std::clamp(_year + val, 0.f, max), val, std::clamp(_savedYear + val, 0.f, max), saveYear);
}

// When saved, both years land on the era's first year, whereas IncreaseYear keeps the distance
// between them. A jump back to an earlier era gives a negative change, which the label shows in
// red.
void GunEvolveController::SetLevel(int index, bool saveYear) {
    const float target = _gunEvolveSO->GetResources(index).YearStart.x;
    Change(std::clamp(target, 0.f, _gunEvolveSO->MaxYear()), target - _year, target, saveYear);
}

float GunEvolveController::GetLevel() const { return float(_gunEvolveSO->EraOf(_year)); }

// Only whole years count, so 19.9 is still 19 and an era that begins at 20 is not reached early.
// With no eras set, or a negative answer from EraOf, the level is 0, which keeps it usable as a
// list index.
int GunEvolveController::GetGunLevel() const {
    return _gunEvolveSO ? std::max(0, _gunEvolveSO->EraOf(float(int(_year)))) : 0;
}

void GunEvolveController::ResetYear() {
    _year = _savedYear = StoredYear(*_gunEvolveSO);
    CheckHand();
}

// The flag must be cleared first, since CheckHand does nothing while it is set.
void GunEvolveController::ReturnDefaultGun() {
    _goldGunActiveness = false;
    CheckHand();
}

void GunEvolveController::OnNewRun() {
    if (_goldGun) _goldGun->Reset();
    for (GunController* hand : {_gunController, _gunController2, _gunController3})
        if (hand) hand->ResetGuns();
    // Both extra hands are off before ResetYear reaches CheckHand, so it can arm only the main
    // hand.
    OnDoubleGunDisable();
    OnTripleGunDisable();
    ResetYear();
}

// A hand that is already on is left alone, so its gun is not swapped a second time. With the gold
// gun on, the hand is switched on but gets no era gun here.
void GunEvolveController::SwitchOn(GunController* hand) {
    if (!hand || hand->Activeness()) return;
    hand->SetActiveness(true);
    if (!_goldGunActiveness) hand->ActivateGun(GetGunLevel(), InRun());
}

void GunEvolveController::OnDoubleGunActivate() { SwitchOn(_gunController2); }
void GunEvolveController::OnTripleGunActivate() { SwitchOn(_gunController3); }

void GunEvolveController::OnDoubleGunDisable() {
    if (_gunController2) _gunController2->SetActiveness(false);
}

void GunEvolveController::OnTripleGunDisable() {
    if (_gunController3) _gunController3->SetActiveness(false);
}

void GunEvolveController::PlaySoundEvolveButton() { _feedback.Play(AudioClipType::Increment); }

// Every change of year, reset and return from gold ends here. The main hand is armed without
// asking whether it is active; the other two must be switched on first.
void GunEvolveController::CheckHand() {
    if (_year < 0 || _goldGunActiveness || !_gunEvolveSO) return;
    const int era = GetGunLevel();
    const bool announce = InRun();
    if (_gunController) _gunController->ActivateGun(era, announce);
    if (_gunController2 && _gunController2->Activeness()) _gunController2->ActivateGun(era, announce);
    if (_gunController3 && _gunController3->Activeness()) _gunController3->ActivateGun(era, announce);
}

// ---- bar ------------------------------------------------------------------------------------
void EvolveItemView::SetIcon(engine::SpriteHandle sprite) {
    if (_evolveIcon) _evolveIcon->sprite = sprite;
}

void EvolveItemView::SetEvolveValueTMP(const std::string& text) {
    if (_evolveValueTMP) _evolveValueTMP->SetText(text);
}

// Eras must be set before the closing OnNewLevelStart, which looks up the stored year's era at
// once.
void EvolveProgressController::Bind(engine::di::SignalBus& signalBus, const GunEvolveSO& eras) {
    _subs.Clear();
    _signalBus = &signalBus;
    _gunEvolveSO = &eras;
    _subs.Bind(signalBus);
    _subs.Add<OnEvolveYearUpgradedSignal>(this, &EvolveProgressController::SetProgressBar);
    _subs.Add<OnPlayerFinishStateSignal>(this, &EvolveProgressController::Hide);
    _subs.Add<OnNextLevelButtonClickedSignal>(this, &EvolveProgressController::OnNewLevelStart);
    _subs.Add<OnRetryLevelButtonClickedSignal>(this, &EvolveProgressController::OnNewLevelStart);
    _subs.Add<OnCalendarGameReloadedSignal>(this, &EvolveProgressController::OnNewLevelStart);
    OnNewLevelStart();
}

void EvolveProgressController::OnDestroy() {
    _subs.Clear();
    // The tween writes to fields of this object, so it must not outlive it.
    _fillTween.Kill();
}

// Set up when bound as well: the bar sits on the game panel, which opens (and starts
// the bar) only with the run, after changes may already have moved it.
void EvolveProgressController::Start() {
    if (!_gunEvolveSO) _gunEvolveSO = &BuiltInEras();
    if (!_initialised) OnNewLevelStart();
}

void EvolveProgressController::Hide() { gameObject().SetActive(false); }

// This is the era of the year being shown, which lags behind the keeper's year while the fill is
// moving.
int EvolveProgressController::GetIndexOfValRange() const { return _gunEvolveSO->EraOf(_oldLevel); }
int EvolveProgressController::GetIndexOfValRange(int year) const { return _gunEvolveSO->EraOf(float(year)); }
int EvolveProgressController::GetMaxYearCount() const { return int(_gunEvolveSO->MaxYear()); }

// The event carries a change, not a target, so the jump is turned into a difference: from year
// 12.5 to an era starting at 40 it sends 27.5, unsaved. The keeper's year is preferred because the
// shown one may be mid-animation.
bool EvolveProgressController::SetEvolveLevel(int index) {
    if (!OnEvolveUpgraded.HasSubscribers()) return false;
    const GunEvolveController* keeper = GunEvolveController::Instance(runtime());
    const float year = keeper ? keeper->Year() : _oldLevel;
    OnEvolveUpgraded.Invoke(_gunEvolveSO->GetResources(index).YearStart.x - year, false);
    return true;
}

float EvolveProgressController::GetNeedleY() const { return _needleYMin + (_needleYMax - _needleYMin) * _fill; }

engine::Transform* EvolveProgressController::GetNeedle() {
    // The needle is on the screen; the pieces fly to the world point under it.
    if (!_needleAnchor) return nullptr;
    // Without a camera or a needle, or with an empty target, the anchor is returned where it last
    // stood.
    if (_camera && _fillNeedle) {
        const glm::ivec2 size = runtime().Service<engine::Graphics>().targetSize();
        if (size.x > 0 && size.y > 0) {
            // UI pixels count from the bottom, the camera's ray from the top.
            const engine::Vector2 c = _fillNeedle->worldRect().center();
            engine::Vector3 origin, dir;
            // On a target 1920 high, a needle at 500 from the bottom becomes 1420 from the top.
            _camera->ScreenPointToRay({c.x, float(size.y) - c.y}, origin, dir);
            _needleAnchor->SetPosition(origin + dir * _anchorDepth);
        }
    }
    return _needleAnchor;
}

// The first era is measured from year zero, later ones from their own first year: with a range of
// 20 to 40, year 25 gives 0.25. A later range with no width counts as full, which also avoids
// dividing by zero. The result can fall outside 0 to 1, so callers clamp it.
float EvolveProgressController::FillFor(int index) const {
    const engine::Vector2 range = _gunEvolveSO->GetResources(index).YearStart;
    if (index == 0) return range.y > 0 ? _oldLevel / range.y : 0.f;
    return range.y > range.x ? (_oldLevel - range.x) / (range.y - range.x) : 1.f;
}

float EvolveProgressController::Fill() const { return _fill; }

void EvolveProgressController::SetFill(float fill) {
    // The fill is stored first because GetNeedleY works from it.
    _fill = std::clamp(fill, 0.f, 1.f);
    if (_fillIMG) _fillIMG->SetFillAmount(_fill);
    if (_fillNeedle) _fillNeedle->SetAnchoredPosition(1, GetNeedleY());
}

void EvolveProgressController::SetItemValues(int index) {
    const int count = int(_gunEvolveSO->_resources.size());
    index = std::clamp(index, 0, count - 1);
    // Texts and sprites change only with the era, not on every step of the fill.
    if (index == _shownIndex) return;
    // The starting value of -2 can never equal a clamped index, so the first call always fills in
    // the texts.
    _shownIndex = index;
    const bool last = index == count - 1;
    // An era with no icon in the list gets an empty sprite handle instead of a read past the end.
    auto icon = [this](int i) { return size_t(i) < _icons.size() ? _icons[size_t(i)] : engine::SpriteHandle(); };
    if (_currentItem) _currentItem->SetIcon(icon(index));
    if (_targetItem) _targetItem->SetIcon(icon(last ? index : index + 1));
    // With eras starting at 0, 20 and 40, the first shows "0" and "20", and the last shows "MAX"
    // twice because no era follows it. The labels are stored even when no item views exist.
    _labels[0] = last ? "MAX" : std::to_string(int(_gunEvolveSO->GetResources(index).YearStart.x));
    _labels[1] = last ? "MAX" : std::to_string(int(_gunEvolveSO->GetResources(index + 1).YearStart.x));
    if (_currentItem) _currentItem->SetEvolveValueTMP(_labels[0]);
    if (_targetItem) _targetItem->SetEvolveValueTMP(_labels[1]);
    if (_eraTitle) _eraTitle->SetText(_gunEvolveSO->GetResources(index).title);
}

void EvolveProgressController::OnNewLevelStart() {
    _initialised = true;
    // An unfinished tween would go on pulling the year to the last run's target. The year is then
    // read from the preference, not from the keeper, so it does not matter which of the two hears
    // the signal first.
    _fillTween.Kill();
    _oldLevel = StoredYear(*_gunEvolveSO);
    const int index = std::max(0, GetIndexOfValRange());
    SetItemValues(index);
    _fill = std::clamp(FillFor(index), 0.f, 1.f);
    if (_fillIMG) _fillIMG->SetFillAmount(_fill);
    // The flag survives when the stored year is already at the top, and SetProgressBar then keeps
    // ignoring changes.
    if (_oldLevel < float(GetMaxYearCount())) _maxReached = false;
    gameObject().SetActive(true);
}

void EvolveProgressController::SetProgressBar(const OnEvolveYearUpgradedSignal& s) {
    if (s.Year < 0 || _maxReached) return;
    _fillTween.Kill();
    // The tween moves the year, not the fill, so one change can cross several eras. It starts from
    // the year now shown, so a change arriving mid-way carries on without a jump.
    _fillTween = Tweens::To<float>([this] { return _oldLevel; }, [this](float v) { _oldLevel = v; }, s.Year, _speed)
                     .SetSpeedBased()
                     .SetEase(engine::Ease::InOutCubic)
                     .OnUpdate([this] { OnTweenUpdate(); })
                     .SetLink(this);
    if (_evolveBarChangeParticle) _evolveBarChangeParticle->Emit(12);
}

void EvolveProgressController::OnTweenUpdate() {
    if (_oldLevel > float(GetMaxYearCount())) {
        SetFill(1);
        _maxReached = true;
        _fillTween.Kill();
        return;
    }
    // The era is found before the fill, which is measured inside it. Passing a boundary at 20
    // swaps the icons and drops the fill from nearly full to nearly empty.
    const int index = std::max(0, GetIndexOfValRange());
    SetItemValues(index);
    SetFill(FillFor(index));
}

// ---- rate panel ------------------------------------------------------------------------------
void EvolveIncrement::Construct(engine::di::SignalBus& signalBus, engine::di::Optional<EvolveVisualRateSO> rates) {
    _signalBus = &signalBus;
    // Rates that were set beforehand win over the container's.
    if (rates && !_evolveVisualRateSO) _evolveVisualRateSO = rates;
}

// The first refresh is put off briefly, and the flag keeps OnEnable from refreshing before then.
void EvolveIncrement::Start() {
    Trellan::ComponentExtension::Delay(this, 0.01f, [this] {
        _started = true;
        Refresh();
    });
}

void EvolveIncrement::OnEnable() {
    if (_started) Refresh();
    if (!_signalBus) return;
    _subs.Clear();
    _subs.Bind(*_signalBus);
    _subs.Add<OnEvolveYearUpgradedSignal>(this, &EvolveIncrement::Refresh);
}

// The rate is 1 plus each year passed times its era's rate. With eras 0 to 20 at 0.1 and 20 to 40
// at 0.2, year 25 gives 1 + 2 + 1 = 4.0, and the next year 4.2.
void EvolveIncrement::Refresh() {
    _current = 1;
    if (EvolveProgressController* bar = EvolveProgressController::Instance(runtime())) gunEvolveSO = bar->GetActiveGunEvolveSO();
    if (!gunEvolveSO || !_evolveVisualRateSO) return;
    const GunEvolveSO& eras = *gunEvolveSO;
    const std::vector<float>& rates = _evolveVisualRateSO->EvolveRate;
    // A rate list shorter than the era list counts as zero for the eras it lacks.
    auto rate = [&rates](int i) { return i >= 0 && size_t(i) < rates.size() ? rates[size_t(i)] : 0.f; };
    auto hide = [this] {
        if (_progressPanel) _progressPanel->SetActive(false);
    };
    // The era and the year both come from the saved year: the bar's shown year may be
    // mid-animation or carry the run's unsaved gains.
    const float year = StoredYear(eras);
    const int listIndex = std::max(0, eras.EraOf(year));
    const engine::Vector2 range = eras.GetResources(listIndex).YearStart;
    if (year == eras.GetLastResource().YearStart.x) return hide();
    const int n = int(year - range.x);
    for (int i = 0; i < listIndex; ++i) {
        const engine::Vector2 r = eras.GetResources(i).YearStart;
        _current += (r.y - r.x) * rate(i);
    }
    _current += rate(listIndex) * float(n);
    // If one more whole year still fits the range, it earns this era's rate. For a range of 20 to
    // 39 at year 39, n is 19 and the width 19, so the next era's rate is used, unless that era is
    // the last, when the panel hides.
    if (range.y - range.x >= float(n + 1)) _nextVal = _current + rate(listIndex);
    else if (listIndex + 1 < int(eras._resources.size()) - 1) _nextVal = _current + rate(listIndex + 1);
    else return hide();
    if (_currentRate) _currentRate->SetText(OneDecimal(_current));
    if (_nextRate) _nextRate->SetText(OneDecimal(_nextVal));
}

// ---- bar listener ------------------------------------------------------------------------------
void EvolveBarListener::OnEnable() {
    // The bus has to be given before the object is enabled; otherwise nothing is heard until it is
    // enabled again.
    if (!_signalBus) return;
    _subs.Clear();
    _subs.Bind(*_signalBus);
    _subs.Add<OnLevelCreatedSignal>(this, &EvolveBarListener::Show);
    _subs.Add<OnLevelCompletedSignal>(this, &EvolveBarListener::HideBar);
    _subs.Add<OnCalendarLevelCompletedSignal>(this, &EvolveBarListener::HideBar);
    _subs.Add<OnLevelFailedSignal>(this, &EvolveBarListener::HideBar);
}

void EvolveBarListener::Show() {
    if (_evolveBar) _evolveBar->SetActive(true);
}

void EvolveBarListener::HideBar() {
    if (_evolveBar) _evolveBar->SetActive(false);
}

} // namespace Game
