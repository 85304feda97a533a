// The sound and touch managers hear the settings toggles only while they live: the
// services from their initialisation to their disposal, the shot sound while enabled.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/di/SignalBus.h"
#include "kit/feedback/SoundFXManager.h"
#include "kit/shell/Signals.h"
#include "tests/support/FeedbackRig.h"

namespace {

using Trellan::OnButtonHapticClickedSignal;
using Trellan::OnButtonSoundClickedSignal;

TEST(FeedbackSubscriptions, ServicesListenFromInitialiseToDispose) {
    engine::Runtime rt;
    engine::di::SignalBus bus;
    {
        testutil::FeedbackRig rig{bus, rt};
        EXPECT_EQ(bus.SubscriberCount<OnButtonSoundClickedSignal>(), 1) << "the audio manager";
        EXPECT_EQ(bus.SubscriberCount<OnButtonHapticClickedSignal>(), 1) << "the haptic manager";
        // Disposes the container while the rig is still alive, so the drop to zero comes from the
        // services' own disposal and not from their destruction.
        rig.c.Dispose();
        EXPECT_EQ(bus.SubscriberCount<OnButtonSoundClickedSignal>(), 0);
        EXPECT_EQ(bus.SubscriberCount<OnButtonHapticClickedSignal>(), 0);
    }
    // The rig has now ended after an explicit Dispose, and that must not bring a subscription
    // back.
    EXPECT_EQ(bus.SubscriberCount<OnButtonSoundClickedSignal>(), 0);
}

TEST(FeedbackSubscriptions, TheShotSoundListensWhileEnabledAndNotAfterItsEnd) {
    engine::Runtime rt;
    engine::di::SignalBus bus;
    Trellan::DeclareProjectSignals(bus);
    engine::GameObject* go = engine::CreateObject("fx");
    auto* fx = go->AddComponent<Trellan::SoundFXManager>();
    // The object is already active when the bus arrives, so Construct has to subscribe at once;
    // waiting for the next enable would leave the count at 0.
    fx->Construct(bus, {}, {});
    EXPECT_EQ(bus.SubscriberCount<OnButtonSoundClickedSignal>(), 1);
    // A second subscription here would make the component react twice to each toggle.
    fx->Construct(bus, {}, {}); // injected again: still once
    EXPECT_EQ(bus.SubscriberCount<OnButtonSoundClickedSignal>(), 1);
    go->SetActive(false);
    EXPECT_EQ(bus.SubscriberCount<OnButtonSoundClickedSignal>(), 0) << "released on disable";
    go->SetActive(true);
    EXPECT_EQ(bus.SubscriberCount<OnButtonSoundClickedSignal>(), 1) << "back on enable";
    engine::Destroy(go);
    // The step lets the destruction take effect before the count is read.
    rt.Step(1.f / 60);
    EXPECT_EQ(bus.SubscriberCount<OnButtonSoundClickedSignal>(), 0) << "released on destroy";
    bus.Fire<OnButtonSoundClickedSignal>(); // reaches nothing dead
}

} // namespace
