/*
 * Maps names written in data to enum values and back by table position: an entry's index is its
 * enum value. Lookups lower-case the query and scan a table from the front. The key table spans
 * keyboard, mouse and pad with prefixed names, while the two pad tables hold the bare names.
 */
#include "engine/input/KeyCode.h"

#include <iterator>
#include <cctype>
#include <string>

namespace engine {

namespace {

// Order must follow KeyCode entry by entry: the assert below checks only the number of names, so
// two swapped names would still compile. Names stay lower case, since only the query is lowered.
const char* const kNames[] = {
        "none", "backspace", "tab", "return", "escape", "space", "delete", "insert", "home", "end", "page up",
        "page down", "0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "a", "b", "c", "d", "e", "f", "g", "h",
        "i", "j", "k", "l", "m", "n", "o", "p", "q", "r", "s", "t", "u", "v", "w", "x", "y", "z", "up", "down",
        "left", "right", "left shift", "right shift", "left ctrl", "right ctrl", "left alt", "right alt", "f1",
        "f2", "f3", "f4", "f5", "f6", "f7", "f8", "f9", "f10", "f11", "f12", "[0]", "[1]", "[2]", "[3]", "[4]",
        "[5]", "[6]", "[7]", "[8]", "[9]", "enter", ",", ".", "/", "-", "=", ";", "'", "[", "]", "\\", "`",
        "mouse 0", "mouse 1", "mouse 2", "mouse 3", "mouse 4", "pad a", "pad b", "pad x", "pad y", "pad back",
        "pad guide", "pad start", "pad leftstick", "pad rightstick", "pad leftshoulder", "pad rightshoulder",
        "pad dpup", "pad dpdown", "pad dpleft", "pad dpright"};
static_assert(std::size(kNames) == static_cast<size_t>(KeyCode::Count), "one name per key");

// Needs one entry per GamepadButton in enum order, because the lookup loop takes its bound from
// the enum and not from this table.
const char* kPadButtons[] = {"a",         "b",          "x",           "y",           "back",
                             "guide",     "start",      "leftstick",   "rightstick",  "leftshoulder",
                             "rightshoulder", "dpup",   "dpdown",      "dpleft",      "dpright"};
const char* kPadAxes[] = {"leftx", "lefty", "rightx", "righty", "lefttrigger", "righttrigger"};

std::string Lower(std::string_view s) {
    std::string out(s);
    // The unsigned char cast matters: tolower is undefined for negative char values.
    for (auto& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace

KeyCode KeyFromName(std::string_view name) {
    std::string n = Lower(name);
    for (size_t i = 1; i < std::size(kNames); ++i)
        if (n == kNames[i]) return static_cast<KeyCode>(i);
    constexpr std::string_view joy = "joystick button ";
    if (n.rfind(joy, 0) == 0) {
        // This order differs from GamepadButton, so the digit cannot be cast directly: "joystick
        // button 4" means LeftShoulder, whose enum value is 9.
        static const GamepadButton layout[] = {GamepadButton::A,         GamepadButton::B,
                                               GamepadButton::X,         GamepadButton::Y,
                                               GamepadButton::LeftShoulder, GamepadButton::RightShoulder,
                                               GamepadButton::Back,      GamepadButton::Start,
                                               GamepadButton::LeftStick, GamepadButton::RightStick};
        std::string num = n.substr(joy.size());
        // Exactly one digit keeps the index within the ten entries; "joystick button 10" falls
        // through to None.
        if (num.size() == 1 && std::isdigit(static_cast<unsigned char>(num[0]))) return PadKey(layout[num[0] - '0']);
    }
    return KeyCode::None;
}

const char* KeyName(KeyCode key) {
    int i = static_cast<int>(key);
    return i >= 0 && i < static_cast<int>(KeyCode::Count) ? kNames[i] : "none";
}

GamepadButton PadButtonFromName(std::string_view name) {
    std::string n = Lower(name);
    for (int i = 0; i < static_cast<int>(GamepadButton::Count); ++i)
        if (n == kPadButtons[i]) return static_cast<GamepadButton>(i);
    // Callers must test for Count before using the result: PadKey(Count) would yield
    // KeyCode::Count, which is no key.
    return GamepadButton::Count;
}

GamepadAxis PadAxisFromName(std::string_view name) {
    std::string n = Lower(name);
    for (int i = 0; i < static_cast<int>(GamepadAxis::Count); ++i)
        if (n == kPadAxes[i]) return static_cast<GamepadAxis>(i);
    return GamepadAxis::Count;
}

}  // namespace engine
