#include "app/GameInstallers.h"

#include "game/meta/SkipIts.h"
#include "game/meta/UpgradeData.h"
#include "game/meta/Upgrades.h"
#include "game/meta/pass/PassInstaller.h"
#include "game/player/PlayerTemplate.h"
#include "game/player/gun/GunSettings.h"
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
}

void MetaProjectInstaller::InstallBindings(Container& c, SignalBus&) {
    c.BindInterfacesAndSelfTo<Game::SkipItsManager, ISkipIts>().NonLazy();
    Game::BindPassProjectServices(c);
}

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

void RunnerSceneInstaller::InstallBindings(Container& c, SignalBus& bus) {
    DeclareRunnerSignals(bus);
    Game::BindPlayerServices(c);
    Game::BindPassSceneServices(c);
}

} // namespace Trellan
