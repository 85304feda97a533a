#pragma once
// The order of the engine's own hooks within their phase (Runtime::AddHook: lower
// first, ties in the order added), in one place. Component types have theirs in the
// app's table (app/UpdateOrder.cpp); the kit's and the app's hooks run at kDefault.
namespace engine::hook_order {

inline constexpr int kDefault = 0;

// Input, before any component: the queued pointer and keys, then the developer
// window takes the presses it wants, then the UI's event system, so the game sees
// only what neither took.
inline constexpr int kInputQueue = -1000;
inline constexpr int kDebugPanel = -950;
inline constexpr int kEventSystem = -900;

// Fixed, after the components' fixed updates: the physics pass and its triggers,
// then whatever the kit steps on the fixed clock.
inline constexpr int kPhysics = -100;

// Update, after the components' updates: animators pose, then tweens move what
// they drive on top of the pose.
inline constexpr int kAnimators = -200;
inline constexpr int kTweens = -100;

// End of frame: the mixer advances by the frame, then the rumble's patterns.
inline constexpr int kAudio = 1000;
inline constexpr int kRumble = 1001;

// Render: the scene's frame; a UI drawn on its own (tests, tools) goes after it.
inline constexpr int kGraphics = 0;
inline constexpr int kUi = 1000;

} // namespace engine::hook_order
