// Input: what the player pressed, read by game code during a frame.
//
// The input module (InputModule) fills this in at the start of every frame from SDL's
// devices in a window, or from an input script in headless runs; both go through the same
// calls, so scripts drive the real path. Down and up answers hold for the one frame in which
// the press or release arrived (both can be true when a tap starts and ends within a frame).
//
// Named axes and buttons come from assets/input.json:
//   { "axes": [ { "name": "Horizontal", "type": "key", "positive": "right", "negative": "left",
//                 "altPositive": "d", "altNegative": "a", "gravity": 3, "sensitivity": 3,
//                 "dead": 0.001, "snap": true, "invert": false },
//               { "name": "Horizontal", "type": "pad", "axis": "leftx", "dead": 0.19, "pad": 0 },
//               { "name": "Mouse X", "type": "mouse", "axis": "x", "sensitivity": 0.1 } ] }
// Several entries may share a name; the axis answers the entry with the largest magnitude and
// the button is held while any entry's positive control is. Key entries ease towards their
// target at `sensitivity` per second and back at `gravity`; pad entries read the stick past
// the dead zone ("pad": 0 any pad, 1..4 one pad); mouse entries read the frame's movement in
// pixels ("x", "y") or wheel notches ("wheel") times sensitivity. An unknown name answers 0
// or false and is reported once.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Context.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/data/Json.h"
#include "engine/input/KeyCode.h"

namespace engine {

enum class TouchPhase { Began = 0, Moved = 1, Stationary = 2, Ended = 3, Canceled = 4 };

struct Touch {
    int fingerId = 0;
    Vector2 position;       // screen pixels, bottom-left origin
    Vector2 deltaPosition;  // since last frame
    TouchPhase phase = TouchPhase::Began;
    float pressure = 1;     // 0..1; 1 where the device reports none
};

enum class CursorLockMode { None = 0, Locked = 1, Confined = 2 };

// The mouse cursor's lock and visibility, applied to the window at the next frame.
class Cursor {
public:
    static CursorLockMode lockState() { return S().lock; }
    static void SetLockState(CursorLockMode m) { S().lock = m; }
    static bool visible() { return S().visible; }
    static void SetVisible(bool v) { S().visible = v; }
    static void Reset() { S() = {}; }

private:
    struct State {
        CursorLockMode lock = CursorLockMode::None;
        bool visible = true;
    };
    static State& S() { return Context::Current().Get<State>(); }
};

struct InputAxis {
    std::string name;
    enum class Type { Key = 0, Mouse = 1, Pad = 2 } type = Type::Key;
    KeyCode positive = KeyCode::None, negative = KeyCode::None;
    KeyCode altPositive = KeyCode::None, altNegative = KeyCode::None;
    float gravity = 3, sensitivity = 3, dead = 0.001f;
    bool snap = true, invert = false;
    int mouseAxis = 0;                        // 0 x, 1 y, 2 wheel
    GamepadAxis padAxis = GamepadAxis::LeftX;
    int pad = 0;                              // 0 any, 1..4 one pad
    float value = 0;                          // eased value of key entries
};

class Input {
public:
    static constexpr int kMaxPads = 4;
    static constexpr int kMaxTouches = 10;

    static bool GetKey(KeyCode key);
    static bool GetKeyDown(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    static bool anyKey();      // any key, mouse or pad button held
    static bool anyKeyDown();  // ... pressed this frame

    static Vector3 mousePosition();     // pixels, bottom-left origin, z = 0
    static Vector2 mouseDelta();        // pixels this frame, up and right positive
    static Vector2 mouseScrollDelta();  // wheel notches this frame (y: away from the player)
    static bool GetMouseButton(int button);  // 0 left, 1 right, 2 middle
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);

    static float GetAxis(std::string_view name);
    static float GetAxisRaw(std::string_view name);
    static bool GetButton(std::string_view name);
    static bool GetButtonDown(std::string_view name);
    static bool GetButtonUp(std::string_view name);
    static bool HasAxis(std::string_view name);

    // The text typed this frame (UTF-8) as it came: characters, "\b" for each backspace and
    // "\n" for each return or enter, in order. Text fields read it; held keys repeat on devices.
    static const std::string& inputString();
    // Whether a text field is taking typed text; the module asks the device for text while it is
    // (on a phone that raises the on-screen keyboard).
    static void SetTextInputActive(bool on);
    static bool textInputActive();

    static int touchCount();
    static Touch GetTouch(int index);  // a default touch when out of range

    // Pads: index 0..kMaxPads-1 in order of connection.
    static int padCount();
    static bool IsPadConnected(int pad);
    static std::string PadName(int pad);
    static bool GetPadButton(int pad, GamepadButton b);
    static bool GetPadButtonDown(int pad, GamepadButton b);
    static bool GetPadButtonUp(int pad, GamepadButton b);
    static float GetPadAxis(int pad, GamepadAxis a);
    static Event<int>& onPadConnected();     // pad index
    static Event<int>& onPadDisconnected();

    // Rumble: motor strengths 0..1 for `seconds` (0 stops). pad -1: every connected pad.
    static void SetPadRumble(int pad, float low, float high, float seconds);
    static void StopAllRumble() { SetPadRumble(-1, 0, 0, 0); }
    // The strength a pad's motors run at now (the module counts the time down).
    static float PadRumble(int pad);

    // Loads the axis table (input.json format above); errors name `file` and the entry.
    static bool LoadAxes(const Json& table, const std::string& file);
    static const std::vector<InputAxis>& axes();

    // ---- module side: one frame of device changes ----
    static void Reset();
    static void BeginFrame();                 // clears this frame's down/up and deltas
    static void SetKey(KeyCode key, bool down);
    static void SetMousePosition(Vector2 p);  // moves the mouse, adding to the delta
    static void AddMouseDelta(Vector2 d);     // relative motion (locked cursor)
    static void AddScroll(Vector2 notches);
    static void AddInputString(std::string_view utf8);  // typed text (a press of backspace or
                                                        // return adds its own mark through SetKey)
    static void ConnectPad(int pad, bool connected, std::string name = "Gamepad");
    static void SetPadButton(int pad, GamepadButton b, bool down);
    static void SetPadAxis(int pad, GamepadAxis a, float value);
    static void SetTouch(int fingerId, Vector2 position, bool down, float pressure = 1);
    static void EndFrame(float unscaledDelta);  // eases key axes, counts rumble down
    struct RumbleState {
        float low = 0, high = 0, remaining = 0;
        bool changed = false;  // the module has to tell the device
    };
    static RumbleState& Rumble(int pad);
};

}  // namespace engine
