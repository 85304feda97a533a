/*
 * Registers the game's settings, meta features, scene services and player services with the
 * dependency container. Two installers serve the project container and two the game scene's, so
 * the first pair's objects span scenes while the second pair's are set up again for each game
 * scene. Most settings are bound as factories that load or build their value, which keeps the
 * installers themselves free of loading. The scene installers declare their signals before binding
 * services. A small adapter also lets the debug options drive the evolve bar without depending on
 * its class.
 */
#include "app/GameInstallers.h"

#include "game/devtools/SRDependencyManager.h"
#include "game/player/PlayerTemplate.h"
#include "game/player/gun/GunEvolve.h"
#include "game/player/gun/GunEras.h"
#include "game/player/gun/GunSettings.h"
#include "game/meta/SkipIts.h"
#include "game/meta/UpgradeData.h"
#include "game/meta/Upgrades.h"
#include "game/world/enemies/ShootBlockData.h"
#include "game/meta/pass/PassInstaller.h"
#include "game/world/levelfile/LevelLoader.h"
#include "game/world/levelfile/LevelLoaderPrefabSettings.h"
#include "kit/feedback/FeedbackInstaller.h"
#include "kit/shell/CurrencyManager.h"
#include "kit/shell/CurrencyManagerLabels.h"
#include "kit/shell/GameSettingData.h"
#include "kit/shell/LevelLoadingManager.h"
#include "kit/shell/LevelPrefab.h"
#include "kit/shell/SDKSettingData.h"
#include "kit/shell/Signals.h"
#include "kit/ui/UIManager.h"

namespace Trellan {

void GameSettingsInstaller::InstallBindings(Container& c, SignalBus&) {
    c.BindFactory<GameSettingData>([](Container&) { return std::make_unique<GameSettingData>(GameSettingData::Load()); });
    c.BindFactory<SDKSettingData>([](Container&) { return std::make_unique<SDKSettingData>(SDKSettingData::Load()); });
    // Built in code rather than loaded: one entry for each of the four currencies listed, each
    // with empty settings. A currency missing from the list gets no entry.
    c.BindFactory<CurrencySettings>([](Container&) {
        auto settings = std::make_unique<CurrencySettings>();
        for (CurrencyType t : {CurrencyType::Money, CurrencyType::BattlePassKey, CurrencyType::SkipIts, CurrencyType::Leaderboard})
            settings->_currencySettings.push_back({t, {}});
        return settings;
    });
    c.BindFactory<Game::LevelLoaderPrefabSettings>([](Container&) {
        return std::make_unique<Game::LevelLoaderPrefabSettings>(Game::LevelLoaderPrefabSettings::Default());
    });
    c.BindFactory<Game::GunSettings>([](Container&) { return std::make_unique<Game::GunSettings>(Game::GunSettings::Load()); });
    c.Bind<Game::SkipItsSettings>();
    c.BindFactory<Game::UpgradeSettings>([](Container&) { return std::make_unique<Game::UpgradeSettings>(Game::UpgradeSettings::Load()); });
    c.BindFactory<Game::ShootBlockData>(
        [](Container&) { return std::make_unique<Game::ShootBlockData>(Game::ShootBlockData::Default()); });
    c.BindFactory<Game::GunEvolveSO>([](Container&) { return std::make_unique<Game::GunEvolveSO>(Game::GunEvolveSO::Load()); });
    c.BindFactory<Game::EvolveVisualRateSO>(
        [](Container&) { return std::make_unique<Game::EvolveVisualRateSO>(Game::EvolveVisualRateSO::Load()); });
}

void MetaProjectInstaller::InstallBindings(Container& c, SignalBus&) {
    // Reachable both as the concrete manager and through ISkipIts, and marked NonLazy so that it
    // does not wait for a first request.
    c.BindInterfacesAndSelfTo<Game::SkipItsManager, ISkipIts>().NonLazy();
    Game::BindPassProjectServices(c);
}

// Binds the level flow of the game scene. The loader and both managers are NonLazy, so they exist
// even if nothing asks for them; the two factories are bound plainly and make their objects on
// request.
void SceneInstaller::InstallBindings(Container& c, SignalBus& bus) {
    DeclareLevelLoadingSignals(bus);
    BindFeedbackServices(c);
    BindUIManager(c);
    c.BindInterfacesAndSelfTo<Game::LevelLoader>().NonLazy();
    c.BindInterfacesAndSelfTo<LevelLoadingManager>().NonLazy();
    c.BindInterfacesAndSelfTo<Game::UpgradeManager, Game::IUpgradeManager>().NonLazy();
    c.Bind<LevelPrefab::Factory>();
    c.Bind<Game::UpgradeButton::Factory>();
}

namespace {

// The debug options reach the evolve bar through the seam they declare.
class EvolveBarDebug final : public Game::IEvolveBarDebug {
public:
    // The bar is an optional dependency, so the adapter can still be created in a scene without
    // one; both calls below then return false.
    void Construct(engine::di::Optional<Game::EvolveProgressController> bar) { bar_.Reset(bar); }
    bool SetEvolveLevel(int index) override {
        // Fetched through the reference on every call rather than kept as a raw pointer, so a
        // missing bar is noticed here.
        Game::EvolveProgressController* bar = bar_.Get();
        return bar && bar->SetEvolveLevel(index);
    }
    bool RaiseEvolveUpgraded(float years, bool save) override {
        Game::EvolveProgressController* bar = bar_.Get();
        // Returns false when no bar exists or nobody listens to its event, so true tells the
        // caller that the event was raised to at least one subscriber.
        if (!bar || !bar->OnEvolveUpgraded.HasSubscribers()) return false;
        bar->OnEvolveUpgraded.Invoke(years, save);
        return true;
    }

private:
    engine::Ref<Game::EvolveProgressController> bar_;
};

} // namespace

void RunnerSceneInstaller::InstallBindings(Container& c, SignalBus& bus) {
    DeclareRunnerSignals(bus);
    Game::BindPlayerServices(c);
    // Created through the container passed to the factory, so that Construct receives its
    // dependency from the scene's bindings.
    c.BindFactory<Game::IEvolveBarDebug>([](Container& scene) { return scene.Instantiate<EvolveBarDebug>(); });
    Game::BindPassSceneServices(c);
}

} // namespace Trellan
