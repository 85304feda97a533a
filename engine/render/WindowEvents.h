#pragma once
// Plain input events from the window, free of SDL types. Positions are pixels of
// the drawable with the origin at the top-left (the same space as the UI).
#include <cstdint>

namespace engine {

enum class KeyCode : uint16_t {
    Unknown = 0,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Num0, Num1, Num2, Num3, Num4, Num5, Num6, Num7, Num8, Num9,
    Space, Enter, Escape, Backspace, Tab, Delete, Insert, Home, End, PageUp, PageDown,
    Left, Right, Up, Down,
    LeftShift, RightShift, LeftCtrl, RightCtrl, LeftAlt, RightAlt,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Minus, Equals, LeftBracket, RightBracket, Semicolon, Apostrophe, Comma, Period, Slash, Backslash, Backquote,
    AndroidBack, // the phone's back button
    Count
};

enum class InputEventType : uint8_t {
    PointerDown,
    PointerMove,
    PointerUp,
    Scroll, // x, y: pointer position; scrollX, scrollY: wheel steps (up/right positive)
    KeyDown,
    KeyUp,
    Resize, // width, height: new drawable size
    FocusLost,
    FocusGained,
    Quit,
    // The app's life on a phone; the window loop handles these, the input system does not.
    EnterBackground, // about to be hidden: pause
    EnterForeground, // shown again: resume
    LowMemory,
    Terminating,       // the system ends the app
    RenderDeviceReset, // the GL context was lost: every GL object must be made again
};

// Mouse buttons are pointers 0 (left), 1 (right), 2 (middle); touches are
// kTouchPointerBase + the finger's index. A mouse move with no button held has pointer -1.
constexpr int kTouchPointerBase = 10;

struct InputEvent {
    InputEventType type = InputEventType::PointerMove;
    int pointer = -1;
    float x = 0, y = 0;
    float scrollX = 0, scrollY = 0;
    KeyCode key = KeyCode::Unknown;
    bool repeat = false; // key held down
    int width = 0, height = 0;
    uint32_t timeMs = 0;
};

} // namespace engine
