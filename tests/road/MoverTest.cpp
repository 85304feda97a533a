// Movers: a walk that starts once when the player comes near, endless loops.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "game/world/movers/Moveable.h"

namespace {

using engine::Vector3;
// The tests step a bare runtime at a fixed 60 frames a second and read the mover's position after
// each stretch. A Walk waits for the player to come near, goes to its end once and then stays
// there, while LoopX swings until its object is disabled.
constexpr float kDt = 1.f / 60;

TEST(MoverTest, WalkStartsAtItsDistanceInThreeDimensionsAndHappensOnce) {
    engine::Runtime rt;
    engine::GameObject* player = rt.CreateObject("Player");
    engine::GameObject* go = rt.CreateObject("Mover");
    go->transform().SetPosition({0, 0, 30});
    auto* mover = go->AddComponent<Game::Moveable>();
    mover->SetMoveableType(Game::MoveableType::Walk);
    mover->SetDistance(20);
    mover->SetSpeed(10);
    // For a walk the end is an offset from the start: (0, 0, 30) plus (3, 0, 4) gives (3, 0, 34).
    mover->SetEndPosition({3, 0, 4});
    mover->SetPlayer(&player->transform());

    // 20.1 away in 3D (the z gap alone is under 20).
    player->transform().SetPosition({0, 6, 30 - 19.2f});
    rt.RunFrames(10, kDt);
    EXPECT_TRUE(mover->IsWalk());
    EXPECT_EQ(go->transform().position(), Vector3(0, 0, 30));

    // The gap is now exactly 20, so reaching the distance is enough to start. IsWalk turns false
    // at that moment, as it tells that the walk is still to come.
    player->transform().SetPosition({0, 0, 10});
    rt.RunFrames(2, kDt);
    EXPECT_FALSE(mover->IsWalk());
    rt.RunFrames(120, kDt);
    const Vector3 end = go->transform().position();
    EXPECT_NEAR(end.x, 3, 1e-3);
    EXPECT_NEAR(end.z, 34, 1e-3);

    player->transform().SetPosition(end);
    rt.RunFrames(60, kDt);
    EXPECT_EQ(go->transform().position(), end) << "the walk happens once";
}

TEST(MoverTest, LoopXSwingsBetweenItsStartAndEndXForEver) {
    engine::Runtime rt;
    engine::GameObject* go = rt.CreateObject("Mover");
    go->transform().SetLocalPosition({-1, 0, 5});
    auto* mover = go->AddComponent<Game::Moveable>();
    mover->SetMoveableType(Game::MoveableType::LoopX);
    mover->SetSpeed(2);
    // Here the end is a local x, not an offset: from -1 the mover reaches 1, where an offset would
    // stop it at 0. The z of 0 is ignored and the mover keeps its 5.
    mover->SetEndPosition({1, 0, 0});
    float lo = 10, hi = -10;
    for (int i = 0; i < 600; ++i) {
        rt.Step(kDt);
        const Vector3 p = go->transform().localPosition();
        lo = std::min(lo, p.x);
        hi = std::max(hi, p.x);
        EXPECT_EQ(p.z, 5);
    }
    EXPECT_NEAR(lo, -1, 0.02);
    EXPECT_NEAR(hi, 1, 0.02);
    EXPECT_TRUE(mover->IsMoving()) << "still swinging after 10 s";
    go->SetActive(false);
    EXPECT_FALSE(mover->IsMoving()) << "its tweens die when it is disabled";
}

} // namespace
