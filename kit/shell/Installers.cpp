#include "kit/shell/Installers.h"

#include "game/player/PlayerTemplate.h"
#include "game/player/gun/GunSettings.h"
#include "game/world/levelfile/LevelLoader.h"
#include "game/world/levelfile/LevelLoaderPrefabSettings.h"
#include "kit/services/IRemoteConfig.h"
#include "kit/services/RecordingServices.h"
#include "kit/shell/CurrencyManager.h"
#include "kit/shell/CurrencyManagerLabels.h"
#include "kit/shell/GameManager.h"
#include "kit/shell/GameSettingData.h"
#include "kit/shell/LevelLoadingManager.h"
#include "kit/shell/LevelManager.h"
#include "kit/shell/LevelPrefab.h"
#include "kit/shell/OnlineServicesInitializer.h"
#include "kit/shell/SDKSettingData.h"
#include "kit/shell/SaveManager.h"
#include "kit/shell/Signals.h"
#include "kit/ui/UIManager.h"

namespace Trellan {

std::unique_ptr<IAdvertisement> AdvertisementFactory::Create() {
    // Until the publisher SDK is in, requests are recorded and rewarded at once.
    return container_.Instantiate<RecordingAdvertisement>();
}

std::unique_ptr<IRemoteConfig> RemoteConfigFactory::Create() { return container_.Instantiate<NullRemoteConfig>(); }

void ProjectSettingsInstaller::InstallBindings(Container&, SignalBus&) {}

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
}

void ProjectInstaller::InstallBindings(Container& c, SignalBus& bus) {
    DeclareProjectSignals(bus);
    c.BindFactory<IAdvertisement>([](Container& k) { return AdvertisementFactory(k).Create(); }).NonLazy();
    c.BindFactory<IRemoteConfig>([](Container& k) { return RemoteConfigFactory(k).Create(); }).NonLazy();
    c.BindFactory<IAnalytics>([](Container& k) { return k.Instantiate<RecordingAnalytics>(); }).NonLazy();
    c.BindInterfacesAndSelfTo<GameManager>().NonLazy();
    c.BindInterfacesAndSelfTo<LevelManager>().NonLazy();
    c.BindInterfacesAndSelfTo<OnlineServicesInitializer>().NonLazy();
    c.BindInterfacesAndSelfTo<AnalyticManager>().NonLazy();
    c.BindInterfacesAndSelfTo<AdvertisementManager>().NonLazy();
    c.BindInterfacesAndSelfTo<CurrencyManager>().NonLazy();
    c.Bind<SaveManager>().NonLazy();
}

void SceneInstaller::InstallBindings(Container& c, SignalBus& bus) {
    DeclareLevelLoadingSignals(bus);
    BindUIManager(c);
    c.BindInterfacesAndSelfTo<Game::LevelLoader>().NonLazy();
    c.BindInterfacesAndSelfTo<LevelLoadingManager>().NonLazy();
    c.Bind<LevelPrefab::Factory>();
}

void RunnerSceneInstaller::InstallBindings(Container& c, SignalBus& bus) {
    DeclareRunnerSignals(bus);
    Game::BindPlayerServices(c);
}

void AudioInstaller::InstallBindings(Container&, SignalBus&) {}

} // namespace Trellan
