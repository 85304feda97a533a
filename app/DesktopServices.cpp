#include "app/DesktopServices.h"

#include "engine/storage/Paths.h"
#include "halcyra/Halcyra.h"
#include "kit/services/Analytics.h"
#include "kit/services/IAdsManager.h"
#include "kit/services/SDKKeyIdentifierData.h"

namespace app {
namespace {

std::filesystem::path LogFile(const std::filesystem::path& chosen) {
    return chosen.empty() ? engine::Paths::DataDir() / "events.jsonl" : chosen;
}

} // namespace

// The analytics SDK behind ByteBrewAnalytics, offline: its events go to the event log.
class DesktopServices::GameAnalytics final : public Trellan::IGameAnalyticsSdk {
public:
    explicit GameAnalytics(halcyra::EventLog& log) : log_(log) {}
    // The offline SDK needs no credentials and writes none.
    void Initialize(const std::string&, const std::string&) override {}
    // Appends one record with three fields in a fixed order: status as its name, then environment
    // and stage as given.
    void ProgressionEvent(Trellan::ProgressionStatus status, const std::string& environment, const std::string& stage) override {
        halcyra::EventRecord line("game-analytics", "progression");
        line.fields.reserve(3);
        line.Add("status", Trellan::ProgressionStatusName(status)).Add("environment", environment).Add("stage", stage);
        log_.Append(std::move(line));
    }
    void CustomEvent(const std::string& name, const std::vector<Trellan::AnalyticsParam>& parameters) override {
        halcyra::EventRecord line("game-analytics", name, "parameters");
        line.fields.reserve(parameters.size());
        // Parameters keep the caller's order, and a repeated key is passed on as it comes; nothing
        // here merges duplicates.
        for (auto& p : parameters) line.Add(p.key, p.value);
        log_.Append(std::move(line));
    }
    void AdEvent(Trellan::AdEventKind kind, const std::string& location, const std::string& adId) override {
        halcyra::EventRecord line("game-analytics", "ad");
        line.fields.reserve(3);
        // Any kind other than Reward is logged as "interstitial", so a new enum value needs its
        // own case here.
        line.Add("kind", kind == Trellan::AdEventKind::Reward ? "reward" : "interstitial")
            .Add("location", location)
            .Add("ad_id", adId);
        log_.Append(std::move(line));
    }

private:
    halcyra::EventLog& log_;
};

class DesktopServices::Installer final : public engine::di::Installer {
public:
    explicit Installer(Trellan::IGameAnalyticsSdk& sdk) : sdk_(sdk) {}
    void InstallBindings(engine::di::Container& c, engine::di::SignalBus&) override {
        // The factory captures the SDK's address rather than this installer, so it depends on the
        // SDK's lifetime alone.
        Trellan::IGameAnalyticsSdk* sdk = &sdk_;
        c.BindFactory<Trellan::IAnalytics>([sdk](engine::di::Container&) {
             return std::make_unique<Trellan::Analytics>(
                 Trellan::AnalyticsFactory(*sdk, Trellan::SDKKeyIdentifierData::Load()));
         }).NonLazy();
        c.BindFactory<Trellan::IAdsManager>([](engine::di::Container&) { return std::make_unique<Trellan::HalcyraAdsManager>(); });
    }

private:
    Trellan::IGameAnalyticsSdk& sdk_;
};

// Members are built in the header's declaration order, not the order of this list. eventLog_ has
// to stay declared first because three services take a reference to it, and gameAnalytics_ before
// installer_, which dereferences it.
DesktopServices::DesktopServices(Options options)
    : eventLog_(LogFile(options.eventLogFile)),
      mediation_(options.mediation),
      attribution_(eventLog_),
      analytics_(eventLog_, options.analyticsReadySeconds),
      gameAnalytics_(std::make_unique<GameAnalytics>(eventLog_)),
      installer_(std::make_unique<Installer>(*gameAnalytics_)) {}

DesktopServices::~DesktopServices() {
    // The SDK's static state lets go of these services before they go.
    halcyra::Halcyra::Detach();
    eventLog_.Flush();
}

// The struct holds addresses of members, so it is good only while this object lives.
halcyra::OutsideSdks DesktopServices::Sdks() {
    halcyra::OutsideSdks sdks;
    sdks.mediation = &mediation_;
    sdks.attribution = &attribution_;
    sdks.analytics = &analytics_;
    sdks.social = &social_;
    sdks.device = &device_;
    // No audio-logo, in-game or header-bidding SDK on the desktop.
    return sdks;
}

Trellan::IGameAnalyticsSdk& DesktopServices::gameAnalytics() { return *gameAnalytics_; }

void DesktopServices::Attach(engine::Runtime& runtime) { halcyra::Halcyra::Attach(runtime, Sdks()); }

engine::di::Installer& DesktopServices::ProjectInstaller() { return *installer_; }

} // namespace app
