// Keys, mouse buttons and pad buttons as one set of codes, and their names as written in
// assets/input.json and input scripts ("space", "left shift", "a", "up", "mouse 0", "pad a",
// "joystick button 0", ...). Pad codes answer for any connected pad.
#pragma once

#include <string>
#include <string_view>

namespace engine {

enum class KeyCode : int {
    None = 0,
    Backspace, Tab, Return, Escape, Space, Delete, Insert, Home, End, PageUp, PageDown,
    Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    UpArrow, DownArrow, LeftArrow, RightArrow,
    LeftShift, RightShift, LeftControl, RightControl, LeftAlt, RightAlt,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Keypad0, Keypad1, Keypad2, Keypad3, Keypad4, Keypad5, Keypad6, Keypad7, Keypad8, Keypad9, KeypadEnter,
    Comma, Period, Slash, Minus, Equals, Semicolon, Quote, LeftBracket, RightBracket, Backslash, BackQuote,
    Mouse0, Mouse1, Mouse2, Mouse3, Mouse4,  // left, right, middle, back, forward
    // Pad buttons in the order of GamepadButton.
    PadA, PadB, PadX, PadY, PadBack, PadGuide, PadStart, PadLeftStick, PadRightStick, PadLeftShoulder,
    PadRightShoulder, PadDpadUp, PadDpadDown, PadDpadLeft, PadDpadRight,
    Count
};

enum class GamepadButton : int {
    A, B, X, Y, Back, Guide, Start, LeftStick, RightStick, LeftShoulder, RightShoulder,
    DpadUp, DpadDown, DpadLeft, DpadRight, Count
};
// Sticks run -1..1 with up and right positive; triggers run 0..1.
enum class GamepadAxis : int { LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger, Count };

inline KeyCode PadKey(GamepadButton b) {
    return static_cast<KeyCode>(static_cast<int>(KeyCode::PadA) + static_cast<int>(b));
}
inline bool IsPadKey(KeyCode k) { return k >= KeyCode::PadA && k <= KeyCode::PadDpadRight; }
inline bool IsMouseKey(KeyCode k) { return k >= KeyCode::Mouse0 && k <= KeyCode::Mouse4; }

// KeyCode::None when the name is unknown. "joystick button N" follows the common pad layout
// (0 A, 1 B, 2 X, 3 Y, 4 left shoulder, 5 right shoulder, 6 back, 7 start, 8/9 stick clicks).
KeyCode KeyFromName(std::string_view name);
const char* KeyName(KeyCode key);
// Pad controls without the "pad " prefix ("a", "leftshoulder"); Count when unknown.
GamepadButton PadButtonFromName(std::string_view name);
GamepadAxis PadAxisFromName(std::string_view name);  // "leftx", "lefty", ..., "righttrigger"

}  // namespace engine
