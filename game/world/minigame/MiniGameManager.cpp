#include "game/world/minigame/MiniGameManager.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/Async.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/di/Container.h"
#include "engine/di/SignalBus.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Renderers.h"
#include "game/GlobalVariables.h"
#include "game/player/PlayerBase.h"
#include "game/world/minigame/CollectableCapacity.h"
#include "kit/components/TriggerListener.h"
#include "kit/shell/Signals.h"

namespace Game {

// ---- stations ------------------------------------------------------------------
GearPoint* MiniGameBase::GetGearPoint() {
    for (GearPoint& p : _gearPoints)
        if (!p.Fullness) {
            p.Fullness = true;
            return &p;
        }
    return nullptr;
}

void MiniGameBase::SetCapacityCount(int count) {
    _capacityCount += count;
    if (!_capacityCountTMP) return;
    char text[32];
    std::snprintf(text, sizeof text, "+%d Capacity", _capacityCount);
    _capacityCountTMP->SetText(text);
}

void MiniGameBase::SendToHand() {
    auto parked = [](const GearPoint& p) { return p.Fullness && p.CGMovement; };
    const int n = int(std::count_if(_gearPoints.begin(), _gearPoints.end(), parked));
    if (n == 0) return;
    _sending = true;
    // Each waits 0.15 s longer than the one before: 0, 0.15, 0.45, 0.9 ...
    float at = 0;
    int i = 0;
    for (const GearPoint& p : _gearPoints) {
        if (!parked(p)) continue;
        at += 0.15f * float(i);
        CapacityGearMovement* mover = p.CGMovement;
        engine::Async::Delay(mover, at, [mover, i, n] { mover->MoveToHand(i, i == n - 1); });
        ++i;
    }
}

void MiniGameBase::LastInHand() {
    _sending = false;
    End(/*sendPlayerOn=*/true);
}

void MiniGameBase::End(bool sendPlayerOn) {
    if (_ended) return;
    _ended = true;
    if (_links.signalBus) _links.signalBus->Fire<Trellan::OnMiniGameExitSignal>();
    if (sendPlayerOn)
        if (PlayerBase* player = _links.Player()) player->ChangeState(PlayerStates::Move);
}

const MiniGameMoveableTypeSO MiniGame::kMoveable;

void MiniGameStaticTypeSO::Perform(PlayerBase& player, MiniGame& miniGame) const {
    miniGame.DestroyMiniGameExit();
    player.MiniGameStaticTypeStart();
}

void MiniGameMoveableTypeSO::Perform(PlayerBase& player, MiniGame&) const { player.MiniGameMoveableTypeStart(); }

void MiniGame::Construct(engine::di::Container& container) {
    _links.From(container);
    if (_links.signalBus) _subs.Bind(*_links.signalBus);
}

void MiniGame::OnEnable() {
    if (_subs.empty() && _links.signalBus) _subs.Add<Trellan::OnPlayerMiniStateSignal>(this, &MiniGame::OnPlayerMiniState);
    if (_mgEnterTriggerListener && !_enterToken)
        _enterToken = _mgEnterTriggerListener->OnTriggerEnterSignal.Add([this](Trellan::TriggerListener&, engine::Collider&) {
            if (MiniGameActive && _portalCapacityObject) _portalCapacityObject->SetActive(false);
        });
    if (_exitTriggerListener && !_exitToken)
        _exitToken = _exitTriggerListener->OnTriggerEnterSignal.Add(
            [this](Trellan::TriggerListener&, engine::Collider&) { OnExitReached(); });
}

void MiniGame::OnDisable() {
    _subs.Clear();
    OnDestroy();
}

void MiniGame::OnDestroy() {
    if (_mgEnterTriggerListener && _enterToken) _mgEnterTriggerListener->OnTriggerEnterSignal.Remove(_enterToken);
    if (_exitTriggerListener && _exitToken) _exitTriggerListener->OnTriggerEnterSignal.Remove(_exitToken);
    _enterToken = _exitToken = 0;
}

void MiniGame::Perform(PlayerBase& player) {
    if (_miniGameStateTypeSo) _miniGameStateTypeSo->Perform(player, *this);
}

void MiniGame::DestroyMiniGameExit() {
    if (!_miniGameExit) return;
    if (auto* box = _miniGameExit->GetComponent<engine::BoxCollider>()) engine::Destroy(box);
}

void MiniGame::OnPlayerMiniState() {
    if (MiniGameActive && !_sending && !_ended) SendToHand();
}

// The player leaving a station that has nothing on its way to the hand ends it, so
// a station reached with no pickups does not hold the next one back. One with
// pickups in flight ends when the last lands.
void MiniGame::OnExitReached() {
    if (_sending || _ended) return;
    MiniGameManager* manager = MiniGameManager::Instance(runtime());
    if (!manager || manager->GetActiveMiniGame() != this) return;
    End(/*sendPlayerOn=*/false);
}

// ---- manager -------------------------------------------------------------------
void MiniGameManager::Construct(engine::di::Container& container) {
    _links.From(container);
    if (_links.signalBus) _subs.Bind(*_links.signalBus);
}

void MiniGameManager::OnEnable() {
    if (!_subs.empty() || !_links.signalBus) return;
    _subs.Add<Trellan::OnLevelStartedSignal>(this, &MiniGameManager::OnLevelStarted);
    _subs.Add<Trellan::OnMiniGameExitSignal>(this, &MiniGameManager::OnMiniGameExit);
}

void MiniGameManager::OnDisable() { _subs.Clear(); }

void MiniGameManager::Start() { CollectStations(); }

// Ordered by the distance across the road and up (z left out), nearest first.
void MiniGameManager::CollectStations() {
    if (_collected) return;
    _collected = true;
    std::vector<MiniGameBase*> found;
    gameObject().GetComponentsInChildren(found, true);
    const engine::Vector3 self = transform().position();
    auto flat = [self](const MiniGameBase* g) {
        const engine::Vector3 d = g->transform().position() - self;
        return d.x * d.x + d.y * d.y;
    };
    std::stable_sort(found.begin(), found.end(), [&](auto* a, auto* b) { return flat(a) < flat(b); });
    _miniGames.clear();
    for (MiniGameBase* g : found) _miniGames.emplace_back(g);
}

void MiniGameManager::PickNearest() {
    PlayerBase* player = _links.Player();
    MiniGameBase* best = nullptr;
    float bestD = 0;
    for (const auto& ref : _miniGames) {
        MiniGameBase* g = ref.Get();
        if (!g) continue;
        const float d = player ? glm::length(g->transform().position() - player->transform().position()) : 0.f;
        if (!best || d < bestD) {
            best = g;
            bestD = d;
        }
    }
    _activeMiniGame.Reset(best);
}

void MiniGameManager::OnLevelStarted() {
    CollectStations();
    PickNearest();
}

void MiniGameManager::NextActiveMiniGame() {
    if (_links.signalBus) _links.signalBus->Fire<Trellan::OnMiniGameExitSignal>();
}

void MiniGameManager::OnMiniGameExit() {
    MiniGameBase* active = _activeMiniGame.Get();
    if (active) {
        active->MiniGameActive = false;
        std::erase_if(_miniGames, [active](const auto& r) { return r.Get() == active || !r.Get(); });
    }
    PickNearest();
}

} // namespace Game
