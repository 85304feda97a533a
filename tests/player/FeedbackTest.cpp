// The player's feedback on gate values and capacity changes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/Renderers.h"
#include "game/player/PlayerFeedbacks.h"
#include "kit/shell/Signals.h"
#include "tests/player/PlayerTestSupport.h"

using namespace Trellan;

namespace {

// Fires gate and capacity signals into a freshly composed game scene and, some frames later, reads
// back the particles, the gun's roll and the punch scale. TextLog stands in for the text display
// and keeps each call, so value and label can be compared exactly. The helpers reach the feedback
// component and the gun through the player, so they work only once SetUp has built the scene.
struct TextLog : Game::IValueText {
    std::vector<std::pair<float, std::string>> shown;
    void Activate(float val, const std::string& text) override { shown.emplace_back(val, text); }
};

class Feedback : public playertest::PlayerScene {
protected:
    Game::PlayerFeedbacks& F() { return *Player().gameObject().GetComponent<Game::PlayerFeedbacks>(); }
    engine::Transform& MainGun() { return *Player().transform().Find("GunRoot/MainHand/GunMount")->GetChild(0); }
    // Angles above 180 are mapped to the negative side: 350 reads as -10, so a small backward roll
    // is not taken for nearly a full turn.
    float Spin() {
        float z = MainGun().localEulerAngles().z;
        return z > 180 ? z - 360 : z;
    }
};

} // namespace

TEST_F(Feedback, GateValuesShowParticlesSpinAndTextByTheirSign) {
    struct Case {
        float change;
        bool positive, negative, spins;
    };
    for (Case c : {Case{0, false, false, false}, Case{2.5f, true, false, true}, Case{-1, false, true, false}}) {
        SCOPED_TRACE(c.change);
        // SetUp has already run once for the test; each case replaces that scene, so particles or
        // a spin left by the previous case cannot affect it.
        TearDown();
        SetUp();
        TextLog text;
        F()._gunEvolveTextVisualisation = &text;
        Bus().Fire(GateValueTransferSignal{"RATE", c.change});
        Frames(6);
        EXPECT_EQ(F()._particlePositive->isPlaying(), c.positive);
        EXPECT_EQ(F()._particleNegative->isPlaying(), c.negative);
        EXPECT_EQ(std::fabs(Spin()) > 1.f, c.spins);
        if (c.change == 0) EXPECT_TRUE(text.shown.empty()) << "a zero change shows nothing at all";
        else EXPECT_EQ(text.shown, (std::vector<std::pair<float, std::string>>{{c.change, "RATE"}}));
        Frames(30);
        EXPECT_NEAR(Spin(), 0.f, 1e-3f) << "the spin ends back at rest";
        // The log is a local of this loop body while the component lives on until the next
        // TearDown, so the pointer is cleared before it would dangle.
        F()._gunEvolveTextVisualisation = nullptr;
    }
}

TEST_F(Feedback, ACapacityChangePulsesAfterItsDelay) {
    engine::Transform& punch = *F()._transformPunch;
    Bus().Fire(OnCapacityChangedSignal{3, false});
    EXPECT_TRUE(F()._particleScatter->isPlaying());
    Frames(30);
    EXPECT_FLOAT_EQ(punch.localScale().x, 1.f) << "waits 0.6 s";
    // The first 30 frames are 0.5 s, inside the delay; these bring the total to 52 frames, about
    // 0.87 s, when the pulse is well under way.
    Frames(22);
    EXPECT_LT(punch.localScale().x, 0.7f);
    // A second change completes the running pulse and starts over.
    Bus().Fire(OnCapacityChangedSignal{4, false});
    Frames(1);
    EXPECT_NEAR(punch.localScale().x, 1.f, 1e-3f);
    Frames(70);
    EXPECT_NEAR(punch.localScale().x, 1.f, 1e-3f);
}
