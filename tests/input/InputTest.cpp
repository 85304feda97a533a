/*
 * Checks that pushed input waits for the next Step() and then becomes the mouse, touch, key and
 * screen state of that frame. Each test makes its own Runtime, pushes events, steps and reads the
 * result, so the order of pushes and steps decides which frame sees what. Edges such as a press or
 * release last for one frame, while the held state stays until the release. Fingers are numbered
 * from kTouchPointerBase, and the first one down also acts as mouse button 0.
 */
#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/input/Screen.h"
#include "engine/input/ScriptedPointer.h"

using namespace engine;

namespace {
// One frame at 60 per second. The tests count frames, so each Step() stands for exactly one frame
// of input.
constexpr float kDt = 1.f / 60.f;
}

TEST(Input, EventsPushedBetweenFramesBelongToTheNextFrameOnly) {
    Runtime rt;
    Input& in = rt.Service<Input>();
    in.PushPointer(PointerPhase::Down, 0, {10, 20});
    EXPECT_FALSE(in.GetMouseButton(0)) << "nothing changes before the next Step";
    rt.Step(kDt);
    EXPECT_TRUE(in.GetMouseButtonDown(0));
    EXPECT_TRUE(in.GetMouseButton(0));
    EXPECT_EQ(in.mousePosition(), Vector2(10, 20));
    ASSERT_EQ(in.Events().size(), 1u);
    rt.Step(kDt);
    EXPECT_FALSE(in.GetMouseButtonDown(0)) << "down lasts one frame";
    EXPECT_TRUE(in.GetMouseButton(0));
    EXPECT_TRUE(in.Events().empty());
    in.PushPointer(PointerPhase::Up, 0, {12, 20});
    rt.Step(kDt);
    EXPECT_TRUE(in.GetMouseButtonUp(0));
    EXPECT_FALSE(in.GetMouseButton(0));
}

TEST(Input, TapWithinOneFrameReportsBothEdges) {
    Runtime rt;
    Input& in = rt.Service<Input>();
    in.PushPointer(PointerPhase::Down, 0, {5, 5});
    in.PushPointer(PointerPhase::Up, 0, {5, 5});
    // Press and release fall into the same frame. The button is no longer held when the frame is
    // read, so only the two edges tell that a tap took place.
    rt.Step(kDt);
    EXPECT_TRUE(in.GetMouseButtonDown(0));
    EXPECT_TRUE(in.GetMouseButtonUp(0));
    EXPECT_FALSE(in.GetMouseButton(0));
}

TEST(Input, ReleaseWithoutPressAndUnknownPointersAreDropped) {
    Runtime rt;
    Input& in = rt.Service<Input>();
    // Three events without a valid start: a release of a button that was not pressed, a pointer
    // number that is not known, and a move of a finger that never went down. None may reach
    // Events().
    in.PushPointer(PointerPhase::Up, 1, {5, 5});
    in.PushPointer(PointerPhase::Down, 99, {5, 5});
    in.PushPointer(PointerPhase::Move, kTouchPointerBase + 3, {5, 5});
    rt.Step(kDt);
    EXPECT_TRUE(in.Events().empty());
    EXPECT_FALSE(in.GetMouseButtonUp(1));
}

TEST(Input, FirstFingerDrivesMouseButtonZeroAndLaterFingersDoNot) {
    Runtime rt;
    Input& in = rt.Service<Input>();
    const int f0 = kTouchPointerBase, f1 = kTouchPointerBase + 1;
    in.PushPointer(PointerPhase::Down, f0, {100, 100});
    rt.Step(kDt);
    in.PushPointer(PointerPhase::Down, f1, {300, 300});
    // Moves the first finger from x 100 to 110, which gives the delta of (10, 0) below. The mouse
    // position follows this finger and ignores the second one at (300, 300).
    in.PushPointer(PointerPhase::Move, f0, {110, 100});
    rt.Step(kDt);
    EXPECT_TRUE(in.GetMouseButton(0));
    EXPECT_FALSE(in.GetMouseButtonDown(0)) << "the second finger is no new press of button 0";
    EXPECT_EQ(in.mousePosition(), Vector2(110, 100));
    ASSERT_EQ(in.touchCount(), 2);
    EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(in.GetTouch(0).deltaPosition, Vector2(10, 0));
    EXPECT_EQ(in.GetTouch(1).phase, TouchPhase::Began);

    in.PushPointer(PointerPhase::Up, f0, {110, 100});
    rt.Step(kDt);
    EXPECT_TRUE(in.GetMouseButtonUp(0));
    // A lifted finger stays in the touch list for the frame of its release, so that Ended can be
    // read. One step later only the second finger is counted.
    EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Ended);
    in.PushPointer(PointerPhase::Move, f1, {320, 300});
    rt.Step(kDt);
    EXPECT_FALSE(in.GetMouseButton(0)) << "the remaining finger does not take over button 0";
    EXPECT_EQ(in.mousePosition(), Vector2(110, 100));
    EXPECT_EQ(in.touchCount(), 1);
}

TEST(Input, WindowEventsAreFlippedToBottomLeftPixelsAndResizeTheScreen) {
    Runtime rt;
    Input& in = rt.Service<Input>();
    InputEvent resize;
    resize.type = InputEventType::Resize;
    resize.width = 400;
    resize.height = 800;
    in.Push(resize);
    InputEvent down;
    down.type = InputEventType::PointerDown;
    down.pointer = 0;
    down.x = 30;
    down.y = 50; // from the top
    // Raw window events measure y from the top, unlike PushPointer, whose positions come back
    // unchanged. The resize is pushed first, so the flip must use the new height: 800 - 50 = 750.
    // The default height of 960 would give 910.
    in.Push(down);
    rt.Step(kDt);
    EXPECT_EQ(Screen::width(), 400);
    EXPECT_EQ(Screen::height(), 800);
    EXPECT_EQ(in.mousePosition(), Vector2(30, 750));
}

TEST(Input, KeysReportEdgesAndIgnoreRepeats) {
    Runtime rt;
    Input& in = rt.Service<Input>();
    InputEvent key;
    key.type = InputEventType::KeyDown;
    key.key = KeyCode::Space;
    in.Push(key);
    rt.Step(kDt);
    EXPECT_TRUE(in.GetKeyDown(KeyCode::Space));
    EXPECT_TRUE(in.anyKeyDown());
    // The same event is sent again as an automatic repeat: the key stays held but gives no new
    // press edge. The flag is still set on the KeyUp further down, which must count as a release
    // all the same.
    key.repeat = true;
    in.Push(key);
    rt.Step(kDt);
    EXPECT_FALSE(in.GetKeyDown(KeyCode::Space));
    EXPECT_TRUE(in.GetKey(KeyCode::Space));
    key.type = InputEventType::KeyUp;
    in.Push(key);
    rt.Step(kDt);
    EXPECT_TRUE(in.GetKeyUp(KeyCode::Space));
    EXPECT_FALSE(in.GetKey(KeyCode::Space));
}

TEST(Input, LosingFocusReleasesHeldKeysAndPointers) {
    Runtime rt;
    Input& in = rt.Service<Input>();
    in.PushKey(KeyCode::A, true);
    in.PushPointer(PointerPhase::Down, kTouchPointerBase, {40, 40});
    rt.Step(kDt);
    InputEvent lost;
    lost.type = InputEventType::FocusLost;
    // One event has to release everything held, since the real releases may go to another window.
    // The key and the button both report their up edge, but only the finger adds an entry to
    // Events(), marked as canceled so that it can be told from a normal lift.
    in.Push(lost);
    rt.Step(kDt);
    EXPECT_TRUE(in.GetKeyUp(KeyCode::A));
    EXPECT_TRUE(in.GetMouseButtonUp(0));
    EXPECT_FALSE(in.IsPointerHeld(kTouchPointerBase));
    ASSERT_EQ(in.Events().size(), 1u);
    EXPECT_EQ(in.Events()[0].phase, PointerPhase::Up);
    EXPECT_TRUE(in.Events()[0].canceled);
}

TEST(Input, ScriptedDragMovesEvenlyAlongThePath) {
    Runtime rt;
    Input& in = rt.Service<Input>();
    ScriptedPointer finger(rt, kTouchPointerBase);
    std::vector<Vector2> seen;
    // Takes a sample in each frame's Update while the button is held, so seen holds one position
    // per frame of the drag.
    int hook = rt.AddHook(Phase::Update, [&] {
        if (in.GetMouseButton(0)) seen.push_back(in.mousePosition());
    });
    finger.DragAlong({{0, 0}, {100, 0}, {100, 100}}, 4);
    rt.RemoveHook(hook);
    // Press frame, then four moves 50 px apart along the corner path.
    ASSERT_EQ(seen.size(), 5u);
    EXPECT_EQ(seen[0], Vector2(0, 0));
    EXPECT_EQ(seen[1], Vector2(50, 0));
    EXPECT_EQ(seen[2], Vector2(100, 0));
    EXPECT_EQ(seen[3], Vector2(100, 50));
    EXPECT_EQ(seen[4], Vector2(100, 100));
    // The release has a frame of its own, the last one DragAlong steps. The button is no longer
    // held in it, so it adds no sixth sample, and its up edge can still be read here.
    EXPECT_TRUE(in.GetMouseButtonUp(0));
}

TEST(Screen, SafeAreaDefaultsToTheScreenAndIsClippedToIt) {
    Runtime rt;
    Screen& s = rt.Service<Screen>();
    EXPECT_EQ(Screen::width(), 540);
    EXPECT_EQ(Screen::height(), 960);
    EXPECT_EQ(Screen::safeArea(), Rect(0, 0, 540, 960));
    // Reaches past both sides: x from -10 to 590 is cut to 0 to 540. Vertically 80 to 880 fits
    // into 960, so the height stays 800.
    s.SetSafeArea({-10, 80, 600, 800});
    EXPECT_EQ(Screen::safeArea(), Rect(0, 80, 540, 800));
    // The area set before is cut again to the smaller screen: its top at 880 now ends at 700,
    // which leaves 700 - 80 = 620.
    s.SetResolution(540, 700);
    EXPECT_EQ(Screen::safeArea(), Rect(0, 80, 540, 620));
}
