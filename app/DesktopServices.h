#pragma once
// The publisher SDK on the desktop: its offline outside services, one event log in
// the data folder for every analytics and attribution event, and the installer that
// binds the game's analytics facade to its two back ends and the ads manager. Made
// before the GameApp and gone after it; its destructor detaches the SDK.
#include <filesystem>
#include <memory>

#include "engine/core/Runtime.h"
#include "engine/di/Context.h"
#include "halcyra/offline/EventLog.h"
#include "halcyra/offline/OfflineSdks.h"
#include "kit/services/IGameAnalyticsSdk.h"

namespace app {

class DesktopServices {
public:
    struct Options {
        std::filesystem::path eventLogFile; // empty: events.jsonl in the data folder
        halcyra::OfflineMediation::Options mediation;
        double analyticsReadySeconds = 0.05; // the analytics SDK's dependency check
    };
    explicit DesktopServices(Options options);
    DesktopServices() : DesktopServices(Options{}) {}
    ~DesktopServices();
    DesktopServices(const DesktopServices&) = delete;
    DesktopServices& operator=(const DesktopServices&) = delete;

    // Hooks the SDK to the runtime's first scene load (before GameApp::Start).
    void Attach(engine::Runtime& runtime);
    // Binds IAnalytics and IAdsManager; add it to the project before the kit's installers.
    engine::di::Installer& ProjectInstaller();

    halcyra::EventLog& eventLog() { return eventLog_; }
    // The outside services as the SDK gets them; the analytics SDK behind ByteBrewAnalytics.
    halcyra::OutsideSdks Sdks();
    Trellan::IGameAnalyticsSdk& gameAnalytics();
    halcyra::OfflineMediation& mediation() { return mediation_; }

private:
    class GameAnalytics;
    class Installer;
    halcyra::EventLog eventLog_;
    halcyra::OfflineMediation mediation_;
    halcyra::OfflineAttribution attribution_;
    halcyra::OfflineAnalytics analytics_;
    halcyra::OfflineSocial social_;
    halcyra::DesktopDevice device_;
    std::unique_ptr<GameAnalytics> gameAnalytics_;
    std::unique_ptr<Installer> installer_;
};

} // namespace app
