/*
 * Turns play into pass keys and runs the season countdown. Signals for capacity gained and levels
 * completed raise a pending count that stays outside the wallet. When a regular level is created,
 * PassLevelChain runs a chain whose finish starts the icon burst, and the last icon to stop
 * spreading has the listener hand the count to the manager. The pass button is told only after
 * that, because it counts up to the wallet's new total. The countdown is separate: it compares a
 * saved start with the device clock and reports a rollover to the manager.
 */
#include "game/meta/pass/BattlePassKeys.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/Async.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "game/meta/DeviceClock.h"
#include "game/meta/pass/BattlePassManager.h"
#include "game/meta/pass/BattlePassPopup.h"
#include "kit/shell/LevelManager.h"
#include "kit/shell/SaveManager.h"
#include "kit/ui/ActionChainer.h"

namespace Game {

using engine::Vector2;

// --- key listener ------------------------------------------------------------

BattlePassKeyListener::BattlePassKeyListener(engine::di::SignalBus& signalBus, BattlePassManager& manager,
                                             Trellan::LevelManager& levelManager)
    : _subs(signalBus), _manager(&manager), _levelManager(&levelManager) {}

void BattlePassKeyListener::Initialize() {
    _subs.Add<Trellan::OnCapacityChangedSignal>(this, &BattlePassKeyListener::OnCapacityChanged);
    _subs.Add<Trellan::OnLevelCompletedSignal>(this, &BattlePassKeyListener::OnLevelCompleted);
}

void BattlePassKeyListener::Dispose() { _subs.Clear(); }

void BattlePassKeyListener::OnCapacityChanged(const Trellan::OnCapacityChangedSignal& s) {
    // Capacity gained on the road; the capacity upgrade saves its own and earns nothing.
    if (!s.Saving) _inThisLevelKey += s.Capacity;
}

void BattlePassKeyListener::OnLevelCompleted() { _inThisLevelKey += _defaultAddKey; }

// Below endless index 2 the count is kept, not dropped, so keys earned there go out with a later
// call. A zero count returns before AddKey, so no signal is fired for nothing.
void BattlePassKeyListener::ReceiveKeys() {
    if (_levelManager->GetEndlessLevelIndex() < 2 || _inThisLevelKey == 0) return;
    const int keys = _inThisLevelKey;
    // Cleared before AddKey fires its signal, so a handler that led back here would find nothing
    // to credit twice.
    _inThisLevelKey = 0;
    _manager->AddKey(keys, true);
}

// --- fly-in ------------------------------------------------------------------

void KeyCollectAnimation::Construct(BattlePassKeyListener& keyListener) {
    _keyListener = &keyListener;
    _isFirst = true;
}

void KeyCollectAnimation::OnDestroy() { _keyListener = nullptr; }

void KeyCollectAnimation::BattlePassKeyAdded() {
    // The first chain after a scene load belongs to the level the player starts in.
    if (_isFirst) {
        _isFirst = false;
        return;
    }
    // Without an icon template nothing can fly, so the keys are credited at once, in the same
    // order that Fly uses.
    if (!_keyIconTemplate) {
        if (_keyListener) _keyListener->ReceiveKeys();
        if (_battlePassShopButton) _battlePassShopButton->OnKeysArrived();
        return;
    }
    if (_startEffect) _startEffect();
    Spread(IconCount);
}

void KeyCollectAnimation::Spread(int count) {
    auto* self = gameObject().GetComponent<engine::ui::RectTransform>();
    if (!self) return;
    for (int i = 0; i < count; ++i) {
        const float a = glm::radians(float(i) * 360.f / float(count));
        engine::GameObject* icon = _keyIconTemplate(*self);
        if (!icon) continue;
        icon->transform().SetLocalRotation(engine::Quaternion(1, 0, 0, 0));
        // Counted before the task starts, because Fly takes both counters down again. An icon that
        // was not made is skipped uncounted, so it cannot hold _spreading above zero.
        ++_spreading;
        ++_flying;
        engine::Async::Run(icon, Fly(icon, {std::cos(a), std::sin(a)}, i));
    }
}

engine::Task KeyCollectAnimation::Fly(engine::GameObject* icon, Vector2 direction, int) {
    auto* rt = icon->GetComponent<engine::ui::RectTransform>();
    auto& random = runtime().Service<engine::Random>();
    const engine::TimeState& clock = runtime().time();
    const float distance = float(random.Range(100, 350));
    const float duration = random.Range(0.8f, 1.2f);
    const Vector2 start = rt->anchoredPosition();
    const Vector2 spreadTo = start + direction * distance;
    for (float t = 0; t < duration; t += clock.deltaTime) {
        // Each frame covers a tenth of what is left: 200 units away gives steps of 20, 18, then
        // 16.2. The icon nears spreadTo without quite reaching it, so the flight below starts from
        // its real position.
        rt->SetAnchoredPosition(rt->anchoredPosition() + (spreadTo - rt->anchoredPosition()) * 0.1f);
        co_await engine::Async::NextFrame();
    }
    // Durations differ, so whichever icon ends last does this. The wallet is filled first, since
    // OnKeysArrived reads the new total as its goal.
    if (--_spreading == 0) {
        if (_keyListener) _keyListener->ReceiveKeys();
        if (_battlePassShopButton) _battlePassShopButton->OnKeysArrived();
    }
    // To the target, in this object's rect.
    auto* self = gameObject().GetComponent<engine::ui::RectTransform>();
    const Vector2 from = rt->anchoredPosition();
    Vector2 to = from;
    if (_targetRect && self) to = self->ScreenToLocal(_targetRect->worldRect().center());
    for (float t = 0; t < FlightSeconds; t += clock.deltaTime) {
        const float x = std::clamp(t / FlightSeconds, 0.f, 1.f);
        // Slow at both ends: x = 0.25 gives 0.0625 * 2.5 = 0.156, and x = 0.5 gives 0.5.
        const float eased = x * x * (3 - 2 * x);
        rt->SetAnchoredPosition(from + (to - from) * eased);
        co_await engine::Async::NextFrame();
    }
    rt->SetAnchoredPosition(to);
    const engine::Vector3 scale = icon->transform().localScale();
    for (float t = 0; t < ShrinkSeconds; t += clock.deltaTime) {
        icon->transform().SetLocalScale(scale * std::max(0.f, 1.f - t / ShrinkSeconds));
        co_await engine::Async::NextFrame();
    }
    --_flying;
    runtime().Destroy(icon);
}

// --- level chain -------------------------------------------------------------

void PassLevelChain::Construct(engine::di::SignalBus& signalBus) {
    _subs.Bind(signalBus);
    _subs.Add<Trellan::OnLevelCreatedSignal>(this, &PassLevelChain::OnLevelCreated);
}

void PassLevelChain::OnLevelCreated(const Trellan::OnLevelCreatedSignal& s) {
    if (s.isCalendarLevel) return;
    // Held as a Ref and looked up again at the finish, since the animation may be gone by then.
    engine::Ref<KeyCollectAnimation> keys(_keyCollectAnimation);
    Trellan::ActionChainer::Create()
        .OnFinish([keys] {
            if (KeyCollectAnimation* k = keys.Get()) k->BattlePassKeyAdded();
        })
        .Start();
}

// --- season ------------------------------------------------------------------

void BattlePassDayProgress::Construct(Trellan::SaveManager& saveManager, BattlePassManager& manager,
                                      IDeviceClock& clock) {
    _saveManager = &saveManager;
    _manager = &manager;
    _clock = &clock;
    Init();
}

void BattlePassDayProgress::Init() {
    using engine::SaveTime;
    _startDate = _saveManager->Load<SaveTime>(PassSaveKeys::StartDate, SaveTime::min());
    // The minimum time stands for no saved start. Saving the present moment at once lets later
    // launches count from the same point.
    if (_startDate == SaveTime::min()) {
        _startDate = _clock->Now();
        _saveManager->Save(PassSaveKeys::StartDate, _startDate);
    }
    Check();
}

void BattlePassDayProgress::Check() {
    using namespace std::chrono;
    const auto now = _clock->Now();
    _remainingDate = duration_cast<system_clock::duration>(hours(24 * TOTAL_DAYS)) - (now - _startDate);
    // Whole days and the hours beyond them, both cut towards zero.
    const long long totalHours = duration_cast<hours>(_remainingDate).count();
    long long days = totalHours / 24, hoursPart = totalHours % 24;
    // Quotient and remainder share the sign of totalHours, so this holds exactly when totalHours
    // is zero or less: 40 minutes left gives 0 and 0, five hours overdue gives 0 and -5.
    if (days <= 0 && hoursPart <= 0) {
        // Counted from now rather than from the old end, so several missed seasons make one
        // rollover, not one each.
        _startDate = now;
        _saveManager->Save(PassSaveKeys::StartDate, _startDate);
        _remainingDate = duration_cast<system_clock::duration>(hours(24 * TOTAL_DAYS));
        days = TOTAL_DAYS;
        hoursPart = 0;
        // The manager is updated first, so a DayEnded handler already finds the ended flag
        // cleared.
        _manager->OnSeasonRolledOver();
        if (DayEnded) DayEnded();
    }
    if (_label) {
        char buf[48];
        std::snprintf(buf, sizeof buf, "%lldd %lldh", days, hoursPart);
        _label->SetText(buf);
    }
}

} // namespace Game
