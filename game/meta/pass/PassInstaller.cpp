/*
 * Registers the pass's services with the container in two stages, one for the whole project and
 * one for the game scene.
 */
#include "game/meta/pass/PassInstaller.h"

#include "game/meta/DeviceClock.h"
#include "game/meta/pass/BattlePassKeys.h"
#include "game/meta/pass/BattlePassManager.h"
#include "game/meta/pass/BattlePassRewards.h"
#include "kit/services/IAnalytics.h"
#include "kit/shell/CurrencyManager.h"
#include "kit/shell/LevelManager.h"
#include "kit/shell/SaveManager.h"

namespace Game {

void BindPassProjectServices(engine::di::Container& c) {
    // Load runs inside the factory, when the container makes the ladder, not while the bindings
    // are being set up.
    c.BindFactory<BattlePassItemData>(
        [](engine::di::Container&) { return std::make_unique<BattlePassItemData>(BattlePassItemData::Load()); });
    // Tests bind a clock they move by hand first.
    if (!c.HasBinding<IDeviceClock>())
        c.BindFactory<IDeviceClock>([](engine::di::Container&) { return std::make_unique<SystemDeviceClock>(); });
    // Created without waiting for a first user to ask.
    c.Bind<BattlePassManager>().NonLazy();
}

void BindPassSceneServices(engine::di::Container& c) {
    c.BindInterfacesAndSelfTo<BattlePassKeyListener>().NonLazy();
    c.BindInterfacesAndSelfTo<BattlePassRewardProcessor>().NonLazy();
}

} // namespace Game
