/*
 * Holds the input state of the current context and answers every query from it. A frame starts
 * with BeginFrame, which clears the one-frame edges and deltas; the setters then record keys,
 * mouse, pads and touches, and EndFrame moves the smoothed key axes and runs rumble down. Named
 * axes and buttons come from the table LoadAxes builds, where several entries may share a name and
 * are combined on reading. Setters called before BeginFrame would lose their edges to it.
 */
#include "engine/input/Input.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <set>

#include "engine/core/Context.h"
#include "engine/core/Log.h"
#include "engine/data/JsonLoad.h"

namespace engine {

namespace {

constexpr int kKeys = static_cast<int>(KeyCode::Count);
constexpr int kButtons = static_cast<int>(GamepadButton::Count);
constexpr int kAxes = static_cast<int>(GamepadAxis::Count);

// The edges are set only on a real change, so a repeated press gives no second `down`. They last
// until BeginFrame: a key pressed and released within one frame ends with down and up both set and
// held false.
struct Flags {
    bool held = false, down = false, up = false;
    void Set(bool press) {
        if (press && !held) held = down = true;
        else if (!press && held) {
            held = false;
            up = true;
        }
    }
};

struct Pad {
    bool connected = false;
    std::string name;
    std::array<Flags, kButtons> buttons{};
    std::array<float, kAxes> axes{};
    Input::RumbleState rumble;
};

struct TouchSlot {
    bool active = false;
    Touch touch;
    bool moved = false;
};

struct State {
    std::array<Flags, kKeys> keys{};  // keyboard and mouse buttons; pad keys are derived
    Vector2 mouse, mouseDelta, scroll;
    std::array<Pad, Input::kMaxPads> pads{};
    std::vector<TouchSlot> touches;
    std::vector<InputAxis> axes;
    // Names already warned about, so a query made every frame logs once.
    std::set<std::string, std::less<>> reported;
    std::string typed;  // this frame's inputString
    bool textInput = false;
    Event<int> connected, disconnected;
};

// The state belongs to the current context, so switching contexts switches keys, pads and axes
// together.
State& S() {
    return Context::Current().Get<State>();
}

bool ValidPad(int pad) { return pad >= 0 && pad < Input::kMaxPads; }

// Key answers; pad keys ask every connected pad.
template <class F>
bool KeyFlag(KeyCode key, F pick) {
    int k = static_cast<int>(key);
    // Index 0 and anything outside the table read as not pressed, so callers may pass a bad key.
    if (k <= 0 || k >= kKeys) return false;
    if (IsPadKey(key)) {
        // Needs the pad key codes to follow one another from PadA in the order of GamepadButton.
        int b = k - static_cast<int>(KeyCode::PadA);
        for (const Pad& p : S().pads)
            if (p.connected && pick(p.buttons[b])) return true;
        return false;
    }
    return pick(S().keys[k]);
}

// Values past the dead zone are not rescaled: with 0.19, an input of 0.18 gives 0 and 0.2 stays
// 0.2.
float Dead(float v, float dead) { return std::fabs(v) < dead ? 0.0f : v; }

// Takes the reading furthest from 0 among the pads the axis listens to; on a tie the lower slot
// wins.
float PadValue(const InputAxis& a) {
    float best = 0;
    for (int i = 0; i < Input::kMaxPads; ++i) {
        // The axis counts pads from 1 and uses 0 for all of them, while slots count from 0: pad 2
        // reads slot 1.
        if (a.pad != 0 && a.pad - 1 != i) continue;
        const Pad& p = S().pads[i];
        if (!p.connected) continue;
        float v = Dead(p.axes[static_cast<int>(a.padAxis)], a.dead) * a.sensitivity;
        if (std::fabs(v) > std::fabs(best)) best = v;
    }
    return best;
}

float RawValue(const InputAxis& a) {
    switch (a.type) {
        case InputAxis::Type::Key: {
            // Opposite keys held together cancel to 0; the main and alternative key of one side
            // held together still count once.
            float v = 0;
            if (Input::GetKey(a.positive) || Input::GetKey(a.altPositive)) v += 1;
            if (Input::GetKey(a.negative) || Input::GetKey(a.altNegative)) v -= 1;
            return v;
        }
        case InputAxis::Type::Mouse: {
            const State& s = S();
            float v = a.mouseAxis == 0 ? s.mouseDelta.x : a.mouseAxis == 1 ? s.mouseDelta.y : s.scroll.y;
            return v * a.sensitivity;
        }
        case InputAxis::Type::Pad: return PadValue(a);
    }
    return 0;
}

template <class F>
bool ForNamed(std::string_view name, F fn) {
    bool found = false;
    for (InputAxis& a : S().axes)
        if (a.name == name) {
            found = true;
            fn(a);
        }
    // insert reports true only for a new name, which limits the warning to one until LoadAxes or
    // Reset clears the set.
    if (!found && S().reported.insert(std::string(name)).second)
        Log::Warning("input: no axis or button \"" + std::string(name) + "\" in input.json");
    return found;
}

// Among entries of one name the largest magnitude wins, sign kept: a key axis at 0.3 and a pad
// axis at -0.8 give -0.8. Nothing is summed, so two devices cannot push past the stronger one.
float Pick(std::string_view name, bool raw) {
    float best = 0;
    ForNamed(name, [&](InputAxis& a) {
        // Only key axes have a smoothed value, kept by EndFrame; mouse and pad axes read the same
        // whether raw or not.
        float v = a.type == InputAxis::Type::Key && !raw ? a.value : RawValue(a);
        // Inversion is applied on reading, so the stored value keeps the direction of the keys for
        // EndFrame.
        if (a.invert) v = -v;
        if (std::fabs(v) > std::fabs(best)) best = v;
    });
    return best;
}

template <class F>
bool ButtonFlag(std::string_view name, F pick) {
    bool any = false;
    ForNamed(name, [&](InputAxis& a) {
        // A named button is the positive side of a key axis; its negative keys, and mouse or pad
        // entries, never press it.
        if (a.type != InputAxis::Type::Key) return;
        if (KeyFlag(a.positive, pick) || KeyFlag(a.altPositive, pick)) any = true;
    });
    return any;
}

}  // namespace

bool Input::GetKey(KeyCode key) { return KeyFlag(key, [](const Flags& f) { return f.held; }); }
bool Input::GetKeyDown(KeyCode key) { return KeyFlag(key, [](const Flags& f) { return f.down; }); }
bool Input::GetKeyUp(KeyCode key) { return KeyFlag(key, [](const Flags& f) { return f.up; }); }

// Goes through GetKey, so mouse buttons and the buttons of connected pads count as keys too.
bool Input::anyKey() {
    for (int k = 1; k < kKeys; ++k)
        if (GetKey(static_cast<KeyCode>(k))) return true;
    return false;
}
bool Input::anyKeyDown() {
    for (int k = 1; k < kKeys; ++k)
        if (GetKeyDown(static_cast<KeyCode>(k))) return true;
    return false;
}

Vector3 Input::mousePosition() { return {S().mouse.x, S().mouse.y, 0}; }
Vector2 Input::mouseDelta() { return S().mouseDelta; }
Vector2 Input::mouseScrollDelta() { return S().scroll; }
// Needs the five mouse key codes to be consecutive from Mouse0; other button numbers give None.
static KeyCode MouseKey(int b) {
    return b >= 0 && b <= 4 ? static_cast<KeyCode>(static_cast<int>(KeyCode::Mouse0) + b) : KeyCode::None;
}
bool Input::GetMouseButton(int b) { return GetKey(MouseKey(b)); }
bool Input::GetMouseButtonDown(int b) { return GetKeyDown(MouseKey(b)); }
bool Input::GetMouseButtonUp(int b) { return GetKeyUp(MouseKey(b)); }

float Input::GetAxis(std::string_view name) { return Pick(name, false); }
float Input::GetAxisRaw(std::string_view name) { return Pick(name, true); }
bool Input::GetButton(std::string_view name) { return ButtonFlag(name, [](const Flags& f) { return f.held; }); }
bool Input::GetButtonDown(std::string_view name) { return ButtonFlag(name, [](const Flags& f) { return f.down; }); }
bool Input::GetButtonUp(std::string_view name) { return ButtonFlag(name, [](const Flags& f) { return f.up; }); }
bool Input::HasAxis(std::string_view name) {
    for (const auto& a : S().axes)
        if (a.name == name) return true;
    return false;
}

int Input::touchCount() {
    int n = 0;
    for (const auto& t : S().touches)
        if (t.active) ++n;
    return n;
}
Touch Input::GetTouch(int index) {
    int n = 0;
    // The counter moves on active touches only, so the index matches touchCount; past the end a
    // default Touch is returned.
    for (const auto& t : S().touches)
        if (t.active && n++ == index) return t.touch;
    return {};
}

int Input::padCount() {
    int n = 0;
    for (const auto& p : S().pads) n += p.connected ? 1 : 0;
    return n;
}
bool Input::IsPadConnected(int pad) { return ValidPad(pad) && S().pads[pad].connected; }
std::string Input::PadName(int pad) { return IsPadConnected(pad) ? S().pads[pad].name : std::string(); }
bool Input::GetPadButton(int pad, GamepadButton b) {
    // The connection check comes first because it also proves the pad index valid before the array
    // is read.
    return IsPadConnected(pad) && b < GamepadButton::Count && S().pads[pad].buttons[static_cast<int>(b)].held;
}
bool Input::GetPadButtonDown(int pad, GamepadButton b) {
    return IsPadConnected(pad) && b < GamepadButton::Count && S().pads[pad].buttons[static_cast<int>(b)].down;
}
bool Input::GetPadButtonUp(int pad, GamepadButton b) {
    return IsPadConnected(pad) && b < GamepadButton::Count && S().pads[pad].buttons[static_cast<int>(b)].up;
}
float Input::GetPadAxis(int pad, GamepadAxis a) {
    return IsPadConnected(pad) && a < GamepadAxis::Count ? S().pads[pad].axes[static_cast<int>(a)] : 0.0f;
}
Event<int>& Input::onPadConnected() { return S().connected; }
Event<int>& Input::onPadDisconnected() { return S().disconnected; }

// A negative pad number addresses every connected pad. A time of 0 or less stops the motors
// whatever strengths are given; otherwise the strengths are clamped to 0..1 and the new setting
// replaces the running one.
void Input::SetPadRumble(int pad, float low, float high, float seconds) {
    for (int i = 0; i < kMaxPads; ++i) {
        if (pad >= 0 && pad != i) continue;
        Pad& p = S().pads[i];
        if (!p.connected) continue;
        bool stop = seconds <= 0;
        p.rumble = {stop ? 0 : std::clamp(low, 0.0f, 1.0f), stop ? 0 : std::clamp(high, 0.0f, 1.0f),
                    stop ? 0 : seconds, true};
    }
}
float Input::PadRumble(int pad) {
    if (!IsPadConnected(pad)) return 0;
    const auto& r = S().pads[pad].rumble;
    return r.remaining > 0 ? std::max(r.low, r.high) : 0.0f;
}
// Hands out a reference, so a bad index must still land on a real slot: -1 gives slot 0.
Input::RumbleState& Input::Rumble(int pad) { return S().pads[std::clamp(pad, 0, kMaxPads - 1)].rumble; }

// Builds the new table aside. A faulty entry is logged and left out, the others are still
// installed, and the result is then false. If the file has no "axes" array, the old table stays in
// use.
bool Input::LoadAxes(const Json& table, const std::string& file) {
    std::vector<InputAxis> out;
    bool ok = true;
    auto bad = [&](size_t i, const std::string& m) {
        Log::Error(file + ": axes[" + std::to_string(i) + "]: " + m);
        ok = false;
    };
    if (!table.is_object() || !table.contains("axes") || !table["axes"].is_array()) {
        Log::Error(file + ": expected {\"axes\": [...]}");
        return false;
    }
    const Json& list = table["axes"];
    for (size_t i = 0; i < list.size(); ++i) {
        const Json& e = list[i];
        if (!e.is_object() || !e.contains("name") || !e["name"].is_string()) {
            bad(i, "needs a \"name\"");
            continue;
        }
        InputAxis a;
        a.name = e["name"].get<std::string>();
        std::string type = "key";
        if (!JsonString(e, "type", type)) {
            bad(i, "\"type\" must be key, mouse or pad");
            continue;
        }
        // A wrong key or number only marks the entry, so the remaining fields are still checked
        // and reported in the same load.
        bool entryOk = true;
        auto key = [&](const char* field, KeyCode& out) {
            if (!e.contains(field)) return;
            if (!e[field].is_string() || (out = KeyFromName(e[field].get<std::string>())) == KeyCode::None) {
                bad(i, std::string("\"") + field + "\" names no key");
                entryOk = false;
            }
        };
        auto number = [&](const char* field, float& out) {
            if (!e.contains(field)) return;
            if (!JsonNumber(e[field], out)) {
                bad(i, std::string("\"") + field + "\" must be a number that fits");
                entryOk = false;
            }
        };
        if (type == "key") {
            a.type = InputAxis::Type::Key;
            key("positive", a.positive);
            key("negative", a.negative);
            key("altPositive", a.altPositive);
            key("altNegative", a.altNegative);
        } else if (type == "mouse") {
            a.type = InputAxis::Type::Mouse;
            // Per-type defaults are set before the shared number fields are read below, so a value
            // in the file overrides them.
            a.sensitivity = 0.1f;
            std::string ax = "x";
            a.mouseAxis = !JsonString(e, "axis", ax) ? -1
                          : ax == "x"                ? 0
                          : ax == "y"                ? 1
                          : ax == "wheel"            ? 2
                                                     : -1;
            if (a.mouseAxis < 0) {
                bad(i, "mouse \"axis\" must be x, y or wheel");
                continue;
            }
        } else if (type == "pad") {
            a.type = InputAxis::Type::Pad;
            a.sensitivity = 1;
            a.dead = 0.19f;
            std::string ax;
            a.padAxis = JsonString(e, "axis", ax) ? PadAxisFromName(ax) : GamepadAxis::Count;
            // Count stands for "no such axis" and must not get into the table, as PadValue uses
            // the axis as an array index.
            if (a.padAxis == GamepadAxis::Count) {
                bad(i, "pad \"axis\" must be leftx, lefty, rightx, righty, lefttrigger or righttrigger");
                continue;
            }
            int pad = 0;
            if (e.contains("pad") && !JsonNumber(e["pad"], pad)) {
                bad(i, "\"pad\" must be a number that fits");
                entryOk = false;
            }
            // 0 listens to all pads and 1 to kMaxPads picks one; numbers outside are pulled to the
            // nearest end.
            a.pad = std::clamp(pad, 0, kMaxPads);
        } else {
            bad(i, "\"type\" must be key, mouse or pad");
            continue;
        }
        number("gravity", a.gravity);
        number("sensitivity", a.sensitivity);
        number("dead", a.dead);
        if (e.contains("snap") && e["snap"].is_boolean()) a.snap = e["snap"].get<bool>();
        if (e.contains("invert") && e["invert"].is_boolean()) a.invert = e["invert"].get<bool>();
        if (entryOk) out.push_back(std::move(a));
    }
    S().axes = std::move(out);
    // Names missing from the new table are to be warned about afresh.
    S().reported.clear();
    return ok;
}

const std::vector<InputAxis>& Input::axes() { return S().axes; }

// Returns to a state without input but keeps the loaded axes, with their smoothed values at 0.
// Listeners for pad connections are removed, so they must be added again afterwards.
void Input::Reset() {
    State& s = S();
    std::vector<InputAxis> axes = std::move(s.axes);
    s.keys = {};
    s.mouse = s.mouseDelta = s.scroll = {};
    s.pads = {};
    s.touches.clear();
    s.reported.clear();
    s.typed.clear();
    s.textInput = false;
    s.connected.Clear();
    s.disconnected.Clear();
    s.axes = std::move(axes);
    for (auto& a : s.axes) a.value = 0;
    Cursor::Reset();
}

void Input::BeginFrame() {
    State& s = S();
    // Only the edges go; `held` stays until a release is recorded.
    for (auto& k : s.keys) k.down = k.up = false;
    for (auto& p : s.pads)
        for (auto& b : p.buttons) b.down = b.up = false;
    s.mouseDelta = s.scroll = {};
    s.typed.clear();  // keeps its buffer: a frame without typing allocates nothing
    // Ended touches leave; the rest are stationary until they move.
    std::erase_if(s.touches, [](const TouchSlot& t) { return !t.active || t.touch.phase == TouchPhase::Ended; });
    for (auto& t : s.touches) {
        if (t.touch.phase == TouchPhase::Began || t.touch.phase == TouchPhase::Moved) t.touch.phase = TouchPhase::Stationary;
        t.touch.deltaPosition = {};
    }
}

void Input::SetKey(KeyCode key, bool down) {
    int k = static_cast<int>(key);
    // Pad keys are refused because their state is derived from the pads; set them through
    // SetPadButton.
    if (k <= 0 || k >= kKeys || IsPadKey(key)) return;
    Flags& f = S().keys[k];
    // Must be read before Set, which changes `held`. A repeated press while the key is down
    // therefore adds no further edit character.
    const bool pressed = down && !f.held;
    f.Set(down);
    // Text fields read edits from the typed text, so the order of typing and deleting holds.
    if (pressed && key == KeyCode::Backspace) S().typed += '\b';
    if (pressed && (key == KeyCode::Return || key == KeyCode::KeypadEnter)) S().typed += '\n';
}

void Input::AddInputString(std::string_view utf8) { S().typed.append(utf8); }
const std::string& Input::inputString() { return S().typed; }
void Input::SetTextInputActive(bool on) { S().textInput = on; }
bool Input::textInputActive() { return S().textInput; }

void Input::SetMousePosition(Vector2 p) {
    State& s = S();
    // Moves within a frame add up: x going from 10 to 14 to 11 leaves a delta of 1.
    s.mouseDelta = s.mouseDelta + (p - s.mouse);
    s.mouse = p;
}
// Adds motion without moving the pointer position.
void Input::AddMouseDelta(Vector2 d) { S().mouseDelta = S().mouseDelta + d; }
void Input::AddScroll(Vector2 n) { S().scroll = S().scroll + n; }

void Input::ConnectPad(int pad, bool connected, std::string name) {
    if (!ValidPad(pad)) return;
    Pad& p = S().pads[pad];
    // Reporting the same state again does nothing, so listeners hear each change once.
    if (p.connected == connected) return;
    if (!connected) {
        // Held buttons come up on the frame the pad leaves.
        for (auto& b : p.buttons) b.Set(false);
        p.axes = {};
        p.rumble = {};
        p.connected = false;
        // Called after the slot is updated, so a listener that asks finds the pad already gone.
        S().disconnected(pad);
        return;
    }
    // Starts from a blank slot, so no button, axis or rumble of the pad that was here before
    // carries over.
    p = {};
    p.connected = true;
    p.name = std::move(name);
    S().connected(pad);
}

void Input::SetPadButton(int pad, GamepadButton b, bool down) {
    if (!IsPadConnected(pad) || b >= GamepadButton::Count) return;
    S().pads[pad].buttons[static_cast<int>(b)].Set(down);
}

void Input::SetPadAxis(int pad, GamepadAxis a, float value) {
    // A NaN would pass through clamp unchanged, so values that are not finite are dropped and the
    // last good one stays.
    if (!IsPadConnected(pad) || a >= GamepadAxis::Count || !std::isfinite(value)) return;
    // Triggers run from 0 to 1 and sticks from -1 to 1; this relies on the triggers being the last
    // axes in the enum.
    float lo = a >= GamepadAxis::LeftTrigger ? 0.0f : -1.0f;
    S().pads[pad].axes[static_cast<int>(a)] = std::clamp(value, lo, 1.0f);
}

// One call serves press, move and release: `down` with an unknown finger starts a touch, with a
// known one moves it, and a release for an unknown finger is ignored.
void Input::SetTouch(int fingerId, Vector2 position, bool down, float pressure) {
    State& s = S();
    // A pressure that is not finite or not above 0 counts as full, 1.
    pressure = std::isfinite(pressure) && pressure > 0 ? std::min(pressure, 1.0f) : 1.0f;
    TouchSlot* slot = nullptr;
    for (auto& t : s.touches)
        if (t.active && t.touch.fingerId == fingerId && t.touch.phase != TouchPhase::Ended) slot = &t;
    if (down) {
        if (!slot) {
            // Touches that ended this frame still count towards the limit until BeginFrame removes
            // them.
            if (touchCount() >= kMaxTouches) return;
            s.touches.push_back({true, {fingerId, position, {}, TouchPhase::Began, pressure}, false});
            return;
        }
        slot->touch.deltaPosition = slot->touch.deltaPosition + (position - slot->touch.position);
        slot->touch.position = position;
        slot->touch.pressure = pressure;
        // A touch that moves in its first frame stays Began, so its start is not hidden by the
        // move.
        if (slot->touch.phase != TouchPhase::Began) slot->touch.phase = TouchPhase::Moved;
    } else if (slot) {
        slot->touch.deltaPosition = slot->touch.deltaPosition + (position - slot->touch.position);
        slot->touch.position = position;
        slot->touch.phase = TouchPhase::Ended;
    }
}

// Moves each key axis towards its keys at `sensitivity` units a second and back to 0 at `gravity`
// units a second. With sensitivity 3 and dt 0.02 a step is 0.06. Mouse and pad axes are skipped,
// as they have no smoothing.
void Input::EndFrame(float dt) {
    for (InputAxis& a : S().axes) {
        if (a.type != InputAxis::Type::Key) continue;
        float target = RawValue(a);
        if (target != 0) {
            if (a.snap && a.value * target < 0) a.value = 0;  // reversing starts from the centre
            float step = a.sensitivity * dt;
            // The min and max stop the value at the target: from 0.97 a step of 0.06 gives 1, not
            // 1.03.
            a.value = target > a.value ? std::min(target, a.value + step) : std::max(target, a.value - step);
        } else {
            float step = a.gravity * dt;
            // Returns to 0 from either side without crossing it, so a released axis does not swing
            // to the other sign.
            a.value = a.value > 0 ? std::max(0.0f, a.value - step) : std::min(0.0f, a.value + step);
        }
        if (std::fabs(a.value) < a.dead) a.value = 0;
    }
    for (Pad& p : S().pads)
        if (p.rumble.remaining > 0) {
            p.rumble.remaining -= dt;
            if (p.rumble.remaining <= 0) {
                p.rumble = {0, 0, 0, true};
            }
        }
}

}  // namespace engine
