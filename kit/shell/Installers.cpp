/*
 * Fills the dependency container with the kit's project services, and with the developer tools and
 * audio of a scene. The ads and analytics facades give way to bindings that already exist, so a
 * replacement has to be bound before ProjectInstaller runs. The remaining project services are
 * bound without such a check. Implementations of the ad and remote config facades are chosen in
 * the two factories, so swapping one means changing its Create.
 */
#include "kit/shell/Installers.h"

#include "engine/core/Runtime.h"
#include "kit/devtools/DevelopmentPanel.h"
#include "kit/evolve/EvolveManager.h"
#include "kit/feedback/FeedbackInstaller.h"
#include "kit/services/IRemoteConfig.h"
#include "kit/services/RecordingServices.h"
#include "kit/services/TavishAdvertisement.h"
#include "kit/shell/CurrencyManager.h"
#include "kit/shell/GameManager.h"
#include "kit/shell/LevelManager.h"
#include "kit/shell/OnlineServicesInitializer.h"
#include "kit/shell/SaveManager.h"
#include "kit/shell/Signals.h"

namespace Trellan {

// Built through the container rather than with make_unique, so that the container can supply its
// dependencies.
std::unique_ptr<IAdvertisement> AdvertisementFactory::Create() { return container_.Instantiate<TavishAdvertisement>(); }

std::unique_ptr<IRemoteConfig> RemoteConfigFactory::Create() { return container_.Instantiate<NullRemoteConfig>(); }

void ProjectSettingsInstaller::InstallBindings(Container& c, SignalBus&) {
    c.BindFactory<EvolveData>([](Container&) { return std::make_unique<EvolveData>(DefaultEvolveData()); });
}

void ProjectInstaller::InstallBindings(Container& c, SignalBus& bus) {
    // Signals are declared ahead of the bindings whose services subscribe to them.
    DeclareProjectSignals(bus);
    // The app binds the SDK's ads manager; without it no ad is ever ready. A test may
    // bind its own facade first.
    if (!c.HasBinding<IAdsManager>())
        c.BindFactory<IAdsManager>([](Container&) { return std::make_unique<RecordingAdsManager>(); });
    if (!c.HasBinding<IAdvertisement>())
        c.BindFactory<IAdvertisement>([](Container& k) { return AdvertisementFactory(k).Create(); }).NonLazy();
    c.BindFactory<IRemoteConfig>([](Container& k) { return RemoteConfigFactory(k).Create(); }).NonLazy();
    // The app binds the real facade first when it runs with the publisher SDK.
    if (!c.HasBinding<IAnalytics>())
        c.BindFactory<IAnalytics>([](Container& k) { return k.Instantiate<RecordingAnalytics>(); }).NonLazy();
    // NonLazy has these services created with the context instead of on first request.
    // AnalyticManager and AdvertisementManager depend on it: they work by listening, so without it
    // they could miss signals until something asked for them.
    c.BindInterfacesAndSelfTo<GameManager>().NonLazy();
    c.BindInterfacesAndSelfTo<LevelManager>().NonLazy();
    c.BindInterfacesAndSelfTo<OnlineServicesInitializer>().NonLazy();
    c.BindInterfacesAndSelfTo<AnalyticManager>().NonLazy();
    c.BindInterfacesAndSelfTo<AdvertisementManager>().NonLazy();
    c.BindInterfacesAndSelfTo<CurrencyManager>().NonLazy();
    c.Bind<SaveManager>().NonLazy();
    BindHapticsBridge(c);
}

void DebugToolsInstaller::InstallBindings(Container& c, SignalBus&) {
    c.BindInterfacesAndSelfTo<EvolveManager>().NonLazy();
    // The panel is looked up in the scene instead of being created. BuildGameScene makes its
    // objects before the composer runs the installers, so a panel among them can already be found.
    // With no active scene or no panel, nothing is bound, and whoever asks for one has to allow
    // for that.
    if (engine::Scene* scene = c.Resolve<engine::Runtime>().activeScene())
        if (auto* panel = scene->FindObjectOfType<DevelopmentPanel>(true)) c.BindInstance(*panel);
}

void AudioInstaller::InstallBindings(Container& c, SignalBus&) { BindAudio(c); }

} // namespace Trellan
