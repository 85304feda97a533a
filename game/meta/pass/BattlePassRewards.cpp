/*
 * Keeps timed boosts from the pass and shows them as countdown badges. A claim signal drops the
 * ended boosts, extends or adds the claimed one, saves, then fires the effect signal of its kind;
 * each level creation drops the ended ones and fires the rest again. The badge row hooks two
 * callbacks into the processor in Construct, so a new or extended boost reaches its badge during
 * the claim, while Start builds badges for boosts already in the list. The two sides keep time
 * separately: the processor compares end times with the device clock, a badge counts frame time
 * from the duration it was given. A badge running out therefore removes only the badge; the boost
 * stays listed until the next claim or level creation.
 */
#include "game/meta/pass/BattlePassRewards.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "game/meta/DeviceClock.h"
#include "game/meta/pass/BattlePassButton.h"
#include "game/meta/pass/BattlePassManager.h"
#include "kit/shell/SaveManager.h"

namespace Game {

using engine::SaveTime;
using T = BattlePassItemType;

void to_json(nlohmann::json& j, const BattlePassRewardTime& r) {
    j = nlohmann::json{{"StartTime", r.StartTime}, {"EndTime", r.EndTime}, {"Item", r.Item}};
}

// The keys must match those of to_json. A missing key throws, so an entry never loads half filled.
void from_json(const nlohmann::json& j, BattlePassRewardTime& r) {
    r.StartTime = j.at("StartTime").get<SaveTime>();
    r.EndTime = j.at("EndTime").get<SaveTime>();
    r.Item = j.at("Item").get<BattlePassItem>();
}

// --- processor ---------------------------------------------------------------

BattlePassRewardProcessor::BattlePassRewardProcessor(BattlePassManager& manager, Trellan::SaveManager& saveManager,
                                                     engine::di::SignalBus& signalBus, IDeviceClock& clock)
    : _manager(&manager), _saveManager(&saveManager), _signalBus(&signalBus), _clock(&clock), _subs(signalBus) {}

// Loading fires no effects: saved boosts take hold when the first level is created.
void BattlePassRewardProcessor::Initialize() {
    _subs.Add<Trellan::OnLevelCreatedSignal>([this](const Trellan::OnLevelCreatedSignal&) { ActivateRewards(); });
    _subs.Add<Trellan::BattlePassRewardClaimedSignal>(this, &BattlePassRewardProcessor::OnRewardClaimed);
    LoadData();
}

void BattlePassRewardProcessor::Dispose() { _subs.Clear(); }

void BattlePassRewardProcessor::LoadData() {
    _rewardTimes = _saveManager->Load(PassSaveKeys::RewardTimeList, std::vector<BattlePassRewardTime>{});
    // SaveTime::min() stands for no reading yet, so a first run shifts nothing.
    _lastSeen = _saveManager->Load<SaveTime>(PassSaveKeys::RewardTimeClock, SaveTime::min());
}

// The list and the clock reading are saved as a pair, because the end times are only meaningful
// against that reading. This is how a clock set back while the game was closed is noticed by the
// next Now().
void BattlePassRewardProcessor::Save() {
    _saveManager->Save(PassSaveKeys::RewardTimeList, _rewardTimes);
    _saveManager->Save(PassSaveKeys::RewardTimeClock, _lastSeen);
}

// Every time calculation here goes through this, as it may move the boosts before the caller reads
// them. With a last reading of 12:00 and a boost ending at 12:30, a clock now at 11:00 moves the
// end to 11:30, so 30 minutes are still left.
SaveTime BattlePassRewardProcessor::Now() {
    const SaveTime now = _clock->Now();
    if (_lastSeen != SaveTime::min() && now < _lastSeen) {
        // The clock went back: so do the boosts, keeping what each had left.
        const auto back = _lastSeen - now;
        for (BattlePassRewardTime& r : _rewardTimes) {
            r.StartTime -= back;
            r.EndTime -= back;
        }
    }
    _lastSeen = now;
    return now;
}

bool BattlePassRewardProcessor::ContainsItemType(T type) const {
    return std::any_of(_rewardTimes.begin(), _rewardTimes.end(),
                       [type](const BattlePassRewardTime& r) { return r.Item.Type == type; });
}

// The pointer goes into the list, so adding or dropping a boost invalidates it.
const BattlePassRewardTime* BattlePassRewardProcessor::GetRewardTime(T type) const {
    for (const BattlePassRewardTime& r : _rewardTimes)
        if (r.Item.Type == type) return &r;
    return nullptr;
}

double BattlePassRewardProcessor::GetOfferDuration(const BattlePassRewardTime& boost) {
    // Now() comes before EndTime is read: if it shifts the list, a boost referenced from that list
    // shifts too and the difference stays right.
    const SaveTime now = Now();
    return std::chrono::duration<double>(boost.EndTime - now).count();
}

double BattlePassRewardProcessor::GetOfferDuration(T type) {
    Now();
    const BattlePassRewardTime* r = GetRewardTime(type);
    // The second Now() inside the overload changes entries in place and never resizes the list, so
    // r is still valid there.
    return r ? GetOfferDuration(*r) : 0.0;
}

void BattlePassRewardProcessor::CheckRewardTimes() {
    const SaveTime now = Now();
    // A boost that ends exactly now counts as ended.
    std::erase_if(_rewardTimes, [now](const BattlePassRewardTime& r) { return r.EndTime - now <= SaveTime::duration(0); });
    // Saved even when nothing was dropped, to keep the stored clock reading current.
    Save();
}

void BattlePassRewardProcessor::FireSignal(T type) {
    switch (type) {
    case T::x2Power: _signalBus->Fire<Trellan::OnDoubleBulletPowerChangedSignal>(); break;
    case T::x2Income: _signalBus->Fire<Trellan::OnDoubleIncomeActivateSignal>(); break;
    case T::DoubleGun: _signalBus->Fire<Trellan::OnDoubleGunActivateSignal>(); break;
    case T::DoubleShoot:
        // A triple shot covers the double one.
        if (!ContainsItemType(T::TripleShoot)) _signalBus->Fire<Trellan::OnDoubleShootActivateSignal>();
        break;
    case T::TripleShoot: _signalBus->Fire<Trellan::OnTripleShootActivateSignal>(); break;
    case T::GoldGun: _signalBus->Fire(Trellan::OnGoldActivateSignal{true}); break;
    default: break;
    }
}

void BattlePassRewardProcessor::CheckRewardSignals() {
    // By index: a hearer may claim again and grow the list.
    for (size_t i = 0; i < _rewardTimes.size(); ++i) FireSignal(_rewardTimes[i].Item.Type);
}

void BattlePassRewardProcessor::ActivateRewards() {
    // Dropping comes first, so an ended boost fires no signal for the new level.
    CheckRewardTimes();
    CheckRewardSignals();
}

void BattlePassRewardProcessor::OnRewardClaimed(const Trellan::BattlePassRewardClaimedSignal& s) {
    if (!s.Button) return;
    const BattlePassItem item = s.Button->Item();
    // These kinds start no timed boost, so they are neither listed nor signalled here.
    if (item.Type == T::Money || item.Type == T(2) || item.Type == T::SkipIts) return;
    // Ended boosts must go before the add. Otherwise a boost that ended ten minutes ago would be
    // extended by five and still be over.
    CheckRewardTimes();
    AddClaimedReward(item);
    Save();
    FireSignal(item.Type);
}

void BattlePassRewardProcessor::AddClaimedReward(const BattlePassItem& item) {
    const SaveTime now = Now();
    // Item values are minutes: 5 becomes 300 seconds, then clock ticks.
    const auto minutes = std::chrono::duration_cast<SaveTime::duration>(std::chrono::duration<double>(item.Value * 60.0));
    // A kind already running gets a later end in its existing entry. x2Power and x2Income are
    // excepted: each claim of them adds an entry of its own, which runs alongside the earlier
    // ones.
    for (BattlePassRewardTime& r : _rewardTimes)
        if (r.Item.Type == item.Type && item.Type != T::x2Power && item.Type != T::x2Income) {
            r.EndTime += minutes;
            if (_onItemIncreased) _onItemIncreased(item.Type);
            return;
        }
    _rewardTimes.push_back({now, now + minutes, item});
    if (_onNewItemAdded) _onNewItemAdded(item.Type);
}

// --- badge -------------------------------------------------------------------

BattlePassRewardCooldownView& BattlePassRewardCooldownView::SetRewardTMP(const std::string& title) {
    if (_titleText) _titleText->SetText(title);
    return *this;
}

BattlePassRewardCooldownView& BattlePassRewardCooldownView::SetIcon(engine::SpriteHandle icon) {
    if (_icon) _icon->sprite = icon;
    return *this;
}

void BattlePassRewardCooldownView::StartCountdown() {
    _remaining = _duration;
    _tick = 0;
    _counting = true;
    // Zero is not yet timed out: it shows 00:00:00 and ends one second later.
    _timedOut = _remaining < 0;
    if (!_timedOut) ShowRemaining();
}

void BattlePassRewardCooldownView::ShowRemaining() {
    // Hours within the day, minutes, seconds: whole days are not shown.
    const auto total = static_cast<long long>(std::trunc(_remaining));
    char buf[32];
    // 90061 seconds, a day plus 1:01:01, reads 01:01:01. Each field has at most two digits, so the
    // buffer is ample.
    std::snprintf(buf, sizeof buf, "%02lld:%02lld:%02lld", (total / 3600) % 24, (total / 60) % 60, total % 60);
    _label.assign(buf);
    if (_countdownText) _countdownText->SetText(_label);
}

bool BattlePassRewardCooldownView::Tick(float dt) {
    if (!_counting || _timedOut) return _timedOut;
    _tick += dt;
    // A long frame takes off several seconds and keeps the fraction: a dt of 2.5 counts two and
    // leaves 0.5. Starting from 1.5 the label goes 1, 0, then the third second times out.
    while (_tick >= 1.f && !_timedOut) {
        _tick -= 1.f;
        _remaining -= 1.0;
        if (_remaining < 0) _timedOut = true;
        else ShowRemaining();
    }
    return _timedOut;
}

// --- badge row ---------------------------------------------------------------

void BattlePassRewardCooldownController::Construct(BattlePassManager& manager, BattlePassRewardProcessor& processor,
                                                   engine::di::SignalBus& signalBus) {
    _manager = &manager;
    _processor = &processor;
    // The callbacks capture this, so OnDestroy has to clear them before the processor can call a
    // dead row.
    processor.SetOnItemIncreased([this](T type) { OnItemIncreased(type); });
    processor.SetOnNewItemAdded([this](T type) {
        // The boost just added is the kind's last: its badge counts to its own end.
        const auto& list = _processor->GetRewardTimeList();
        for (auto it = list.rbegin(); it != list.rend(); ++it)
            if (it->Item.Type == type) {
                CreateItem(type, _processor->GetOfferDuration(*it));
                return;
            }
    });
    _subs.Bind(signalBus);
    _subs.Add<Trellan::OnLevelCompletedSignal>(this, &BattlePassRewardCooldownController::OnLevelCompleted);
    _subs.Add<Trellan::OnLevelCreatedSignal>([this](const Trellan::OnLevelCreatedSignal&) { OnLevelCreated(); });
    _subs.Add<Trellan::TripleGunActivateSignal>(this, &BattlePassRewardCooldownController::OnTripleGun);
    _rewardTimes.reserve(8);
    _hiddenRewards.reserve(8);
}

void BattlePassRewardCooldownController::Start() {
    if (!_processor) return;
    const auto& list = _processor->GetRewardTimeList();
    // Ended boosts may still be listed; their negative duration makes the badge time out at the
    // next Update.
    for (size_t i = 0; i < list.size(); ++i) CreateItem(list[i].Item.Type, _processor->GetOfferDuration(list[i]));
}

void BattlePassRewardCooldownController::OnDestroy() {
    _subs.Clear();
    if (_processor) {
        _processor->SetOnItemIncreased(nullptr);
        _processor->SetOnNewItemAdded(nullptr);
    }
}

void BattlePassRewardCooldownController::CreateItem(T type, double duration) {
    if (!_itemTemplate || !_itemParent) return;
    // With the row full, the oldest badge steps aside for the new one and joins the end of the
    // hidden queue, still counting.
    if (_rewardTimes.size() >= MaxVisible) {
        BattlePassRewardCooldownView* oldest = _rewardTimes.front();
        _rewardTimes.erase(_rewardTimes.begin());
        oldest->gameObject().SetActive(false);
        _hiddenRewards.push_back(oldest);
    }
    BattlePassRewardCooldownView* view = _itemTemplate(*_itemParent);
    // A kind without display data gets a plain badge: title and countdown, no icon.
    const BattlePassItemResource* res = _manager ? _manager->GetItemResource(type) : nullptr;
    const bool hasIcon = res && !res->Icon.empty() && _icon;
    if (view->_icon) view->_icon->gameObject().SetActive(hasIcon);
    if (hasIcon) view->SetIcon(_icon(res->Icon));
    view->SetDuration(duration).SetRewardTMP(BattlePassItemTypeName(type)).SetType(type);
    _rewardTimes.push_back(view);
    view->StartCountdown();
}

void BattlePassRewardCooldownController::OnItemIncreased(T type) {
    for (BattlePassRewardCooldownView* v : _rewardTimes)
        if (v->Type == type) {
            // The processor has already moved the end when it calls back, so this is the new
            // total: 3 minutes left plus 5 claimed restarts at 480 seconds.
            v->SetDuration(_processor->GetOfferDuration(type));
            v->StartCountdown();
            return;
        }
}

void BattlePassRewardCooldownController::Update() {
    const float dt = runtime().time().deltaTime;
    bool any = false;
    // All badges tick before any is removed, since OnTimeOut changes both lists. The |= form does
    // not short-circuit, so no badge misses its tick.
    for (BattlePassRewardCooldownView* v : _rewardTimes) any |= v->Tick(dt);
    for (BattlePassRewardCooldownView* v : _hiddenRewards) any |= v->Tick(dt);
    if (!any) return;
    // The index stays put after a removal because the next badge slides into its place. One
    // brought back from hiding is appended, so this same loop checks it as well.
    for (size_t i = 0; i < _rewardTimes.size();)
        if (_rewardTimes[i]->TimedOut()) OnTimeOut(*_rewardTimes[i]);
        else ++i;
    for (size_t i = 0; i < _hiddenRewards.size();)
        if (_hiddenRewards[i]->TimedOut()) OnTimeOut(*_hiddenRewards[i]);
        else ++i;
}

void BattlePassRewardCooldownController::OnTimeOut(BattlePassRewardCooldownView& view) {
    // The badge leaves the lists before it is destroyed, so no later Tick reaches it.
    std::erase(_rewardTimes, &view);
    std::erase(_hiddenRewards, &view);
    runtime().Destroy(&view.gameObject());
    if (!_hiddenRewards.empty()) {
        // The front of the queue is the badge that has been hidden longest.
        BattlePassRewardCooldownView* back = _hiddenRewards.front();
        _hiddenRewards.erase(_hiddenRewards.begin());
        back->gameObject().SetActive(true);
        _rewardTimes.push_back(back);
    }
}

void BattlePassRewardCooldownController::OnLevelCompleted() {
    // Only the objects are switched off; the badges stay in the list and Update keeps ticking
    // them.
    for (BattlePassRewardCooldownView* v : _rewardTimes) v->gameObject().SetActive(false);
}

void BattlePassRewardCooldownController::OnLevelCreated() {
    for (BattlePassRewardCooldownView* v : _rewardTimes) v->gameObject().SetActive(true);
}

// Hides the double gun badge without ending its boost. It stays in the list, so the next level
// creation shows it again if time is left.
void BattlePassRewardCooldownController::OnTripleGun() {
    for (BattlePassRewardCooldownView* v : _rewardTimes)
        if (v->Type == T::DoubleGun) {
            v->gameObject().SetActive(false);
            return;
        }
}

} // namespace Game
