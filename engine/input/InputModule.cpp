/*
 * Turns scripted events and SDL device events into the same calls on Input, so game code reads one
 * state whichever source drove it. Scripts are parsed and checked from JSON, sorted by frame and
 * replayed through a cursor that only moves forward until a new script is set. PollInput runs the
 * frame: it clears the per-frame state, applies due script events, drains SDL's queue if devices
 * are open, lets Input ease its axes, then sends rumble changes to the pads. The SDL side lives in
 * a nested struct whose pointer stays null without devices, and that pointer decides whether any
 * polling happens.
 */
#include "engine/input/InputModule.h"

#include <SDL2/SDL.h>

#include "engine/core/Log.h"
#include "engine/data/JsonLoad.h"
#include "engine/data/Resources.h"
#include "engine/input/Input.h"
#include "engine/platform/Application.h"
#include "engine/platform/Screen.h"
#include "engine/time/Time.h"

namespace engine {

namespace {

// Letters, digits, function keys and keypad 1 to 9 map by offset, so the KeyCode values in each
// run must stay consecutive: SDLK_c is SDLK_a + 2 and becomes KeyCode::A + 2. The rest go through
// the switch, and a key with no mapping gives None.
KeyCode FromSdl(SDL_Keycode k) {
    if (k >= SDLK_a && k <= SDLK_z) return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9) return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (k - SDLK_0));
    if (k >= SDLK_F1 && k <= SDLK_F12) return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (k - SDLK_F1));
    // SDL numbers keypad 0 after keypad 9, so it can't join this run and has its own case below.
    if (k >= SDLK_KP_1 && k <= SDLK_KP_9) return static_cast<KeyCode>(static_cast<int>(KeyCode::Keypad1) + (k - SDLK_KP_1));
    switch (k) {
        case SDLK_BACKSPACE: return KeyCode::Backspace;
        case SDLK_TAB: return KeyCode::Tab;
        case SDLK_RETURN: return KeyCode::Return;
        case SDLK_ESCAPE: return KeyCode::Escape;
        case SDLK_SPACE: return KeyCode::Space;
        case SDLK_DELETE: return KeyCode::Delete;
        case SDLK_INSERT: return KeyCode::Insert;
        case SDLK_HOME: return KeyCode::Home;
        case SDLK_END: return KeyCode::End;
        case SDLK_PAGEUP: return KeyCode::PageUp;
        case SDLK_PAGEDOWN: return KeyCode::PageDown;
        case SDLK_UP: return KeyCode::UpArrow;
        case SDLK_DOWN: return KeyCode::DownArrow;
        case SDLK_LEFT: return KeyCode::LeftArrow;
        case SDLK_RIGHT: return KeyCode::RightArrow;
        case SDLK_LSHIFT: return KeyCode::LeftShift;
        case SDLK_RSHIFT: return KeyCode::RightShift;
        case SDLK_LCTRL: return KeyCode::LeftControl;
        case SDLK_RCTRL: return KeyCode::RightControl;
        case SDLK_LALT: return KeyCode::LeftAlt;
        case SDLK_RALT: return KeyCode::RightAlt;
        case SDLK_KP_0: return KeyCode::Keypad0;
        case SDLK_KP_ENTER: return KeyCode::KeypadEnter;
        case SDLK_COMMA: return KeyCode::Comma;
        case SDLK_PERIOD: return KeyCode::Period;
        case SDLK_SLASH: return KeyCode::Slash;
        case SDLK_MINUS: return KeyCode::Minus;
        case SDLK_EQUALS: return KeyCode::Equals;
        case SDLK_SEMICOLON: return KeyCode::Semicolon;
        case SDLK_QUOTE: return KeyCode::Quote;
        case SDLK_LEFTBRACKET: return KeyCode::LeftBracket;
        case SDLK_RIGHTBRACKET: return KeyCode::RightBracket;
        case SDLK_BACKSLASH: return KeyCode::Backslash;
        case SDLK_BACKQUOTE: return KeyCode::BackQuote;
        default: return KeyCode::None;
    }
}

// SDL orders the buttons left, middle, right, while Mouse0 onwards runs left, right, middle, so
// the number can't just be shifted by one. Unknown buttons give -1, which PollDevices drops.
int MouseButtonIndex(uint8_t b) {
    switch (b) {
        case SDL_BUTTON_LEFT: return 0;
        case SDL_BUTTON_RIGHT: return 1;
        case SDL_BUTTON_MIDDLE: return 2;
        case SDL_BUTTON_X1: return 3;
        case SDL_BUTTON_X2: return 4;
        default: return -1;
    }
}

// Applies one scripted mouse event and returns false only for a control it doesn't know. Names
// accepted here have to match the list in Parse, or a script entry is refused before it gets this
// far.
bool ApplyMouse(const InputEvent& e) {
    const std::string& c = e.control;
    int button = c == "left" ? 0 : c == "right" ? 1 : c == "middle" ? 2 : -1;
    // A single digit names the button directly, which is the only way to reach the two side
    // buttons: "3" gives Mouse0 + 3.
    if (c.size() == 1 && c[0] >= '0' && c[0] <= '4') button = c[0] - '0';
    if (button >= 0) {
        Input::SetKey(static_cast<KeyCode>(static_cast<int>(KeyCode::Mouse0) + button), e.value != 0);
        return true;
    }
    // A script moves one coordinate per event, so the other is kept from the current position. An
    // "x" then a "y" event in one frame therefore make two moves.
    Vector3 p = Input::mousePosition();
    if (c == "x") Input::SetMousePosition({e.value, p.y});
    else if (c == "y") Input::SetMousePosition({p.x, e.value});
    else if (c == "dx") Input::AddMouseDelta({e.value, 0});
    else if (c == "dy") Input::AddMouseDelta({0, e.value});
    else if (c == "wheel") Input::AddScroll({0, e.value});
    else return false;
    return true;
}

}  // namespace

// ---- scripts ----

std::vector<InputEvent> InputScript::Parse(const Json& j, const std::string& file, std::vector<std::string>& errors) {
    // A faulty entry adds a message to errors and is skipped, while the good ones around it are
    // still returned. The index in the messages counts from 0.
    std::vector<InputEvent> out;
    if (!j.is_array()) {
        errors.push_back(file + ": an input script is a list of events");
        return out;
    }
    for (size_t i = 0; i < j.size(); ++i) {
        const Json& e = j[i];
        auto bad = [&](const std::string& m) { errors.push_back(file + ": event " + std::to_string(i) + ": " + m); };
        if (!e.is_object()) {
            bad("expected an object");
            continue;
        }
        InputEvent ev;
        // The order of these tests matters: the value is read only once it is known to be an
        // unsigned number. Negative and fractional frames fail the type test, and 0 fails the last
        // one.
        if (!e.contains("frame") || !e["frame"].is_number_unsigned() || e["frame"].get<uint64_t>() < 1) {
            bad("\"frame\" must be a whole number from 1");
            continue;
        }
        ev.frame = e["frame"].get<uint64_t>();
        std::string device;
        JsonString(e, "device", device);
        if (device == "keyboard") ev.device = InputEvent::Device::Keyboard;
        else if (device == "mouse") ev.device = InputEvent::Device::Mouse;
        else if (device == "pad") ev.device = InputEvent::Device::Pad;
        else if (device == "touch") ev.device = InputEvent::Device::Touch;
        else if (device == "text") ev.device = InputEvent::Device::Text;
        else {
            bad("\"device\" must be keyboard, mouse, pad, touch or text");
            continue;
        }
        // A control may be written as text or as a whole number, so touch finger 2 can be "2" or
        // 2. Both end up as the same string.
        if (e.contains("control") && e["control"].is_string()) ev.control = e["control"].get<std::string>();
        else if (int id = 0;
                 e.contains("control") && e["control"].is_number_integer() && JsonNumber(e["control"], id))
            ev.control = std::to_string(id);
        else {
            bad("needs a \"control\"");
            continue;
        }
        // A missing field passes and leaves the event's default in place; one that is present has
        // to convert.
        auto num = [&](const char* k, auto& v) { return !e.contains(k) || JsonNumber(e[k], v); };
        if (!num("value", ev.value) || !num("x", ev.x) || !num("y", ev.y) || !num("pad", ev.pad)) {
            bad("\"value\", \"x\", \"y\" and \"pad\" must be numbers that fit");
            continue;
        }
        // Apply uses this number as a pad index. Other devices ignore the field, so it isn't
        // checked for them.
        if (ev.device == InputEvent::Device::Pad && (ev.pad < 0 || ev.pad >= Input::kMaxPads)) {
            bad("\"pad\" must be 0 to " + std::to_string(Input::kMaxPads - 1));
            continue;
        }
        // Checking names here, with the same lookups Apply uses, reports a misspelt control when
        // the script loads and not in the middle of a run.
        bool known = true;
        switch (ev.device) {
            case InputEvent::Device::Keyboard: known = KeyFromName(ev.control) != KeyCode::None; break;
            case InputEvent::Device::Pad:
                known = ev.control == "connected" || PadButtonFromName(ev.control) != GamepadButton::Count ||
                        PadAxisFromName(ev.control) != GamepadAxis::Count;
                break;
            case InputEvent::Device::Mouse: {
                static const char* ok[] = {"0", "1", "2", "3", "4", "left", "right", "middle", "x", "y", "dx", "dy", "wheel"};
                known = std::find(std::begin(ok), std::end(ok), ev.control) != std::end(ok);
                break;
            }
            case InputEvent::Device::Touch:
                // Digits only and at most eight of them, so the largest id is 99999999, which fits
                // an int and lets Apply call std::stoi on it without an exception.
                known = !ev.control.empty() && ev.control.find_first_not_of("0123456789") == std::string::npos &&
                        ev.control.size() < 9;
                break;
            case InputEvent::Device::Text: known = !ev.control.empty(); break;
        }
        if (!known) {
            bad("unknown control \"" + ev.control + "\" for " + device);
            continue;
        }
        out.push_back(ev);
    }
    // The sort must be stable so that events of one frame keep their order in the file, such as a
    // press followed by its release.
    std::stable_sort(out.begin(), out.end(), [](const InputEvent& a, const InputEvent& b) { return a.frame < b.frame; });
    return out;
}

// Fails only when the file can't be read or isn't a list, and then leaves out untouched. Faulty
// single entries are logged and the call still succeeds with the rest.
bool InputScript::Load(const std::string& path, std::vector<InputEvent>& out, std::string& error) {
    JsonResult parsed = ReadJsonFile(path);
    if (!parsed.ok()) {
        error = parsed.read == FileRead::Missing ? "cannot open " + path : parsed.error();
        return false;
    }
    const Json& j = parsed.value;
    if (!j.is_array()) {
        error = path + ": an input script is a list of events";
        return false;
    }
    std::vector<std::string> errors;
    out = Parse(j, path, errors);
    for (const auto& e : errors) Log::Error(e);
    return true;
}

// Feeds one event to Input at once, whatever its frame number; PollInput decides when it is due.
// False means the control wasn't recognised.
bool InputScript::Apply(const InputEvent& e) {
    switch (e.device) {
        case InputEvent::Device::Keyboard: {
            KeyCode k = KeyFromName(e.control);
            if (k == KeyCode::None) return false;
            // Pad buttons named as keys go to pad 0. The offset from PadA is used as the button
            // number, so the pad keys in KeyCode must keep the order of GamepadButton.
            if (IsPadKey(k)) {
                if (!Input::IsPadConnected(0)) Input::ConnectPad(0, true, "Scripted pad");
                Input::SetPadButton(0, static_cast<GamepadButton>(static_cast<int>(k) - static_cast<int>(KeyCode::PadA)),
                                    e.value != 0);
            } else {
                Input::SetKey(k, e.value != 0);
            }
            return true;
        }
        case InputEvent::Device::Mouse: return ApplyMouse(e);
        case InputEvent::Device::Pad: {
            // Handled before the automatic connection below, as a disconnect event for an absent
            // pad would otherwise connect it first.
            if (e.control == "connected") {
                Input::ConnectPad(e.pad, e.value != 0, "Scripted pad");
                return true;
            }
            // A script needn't announce its pad: the first button or axis event connects it.
            if (!Input::IsPadConnected(e.pad)) Input::ConnectPad(e.pad, true, "Scripted pad");
            if (GamepadButton b = PadButtonFromName(e.control); b != GamepadButton::Count) {
                Input::SetPadButton(e.pad, b, e.value != 0);
                return true;
            }
            if (GamepadAxis a = PadAxisFromName(e.control); a != GamepadAxis::Count) {
                Input::SetPadAxis(e.pad, a, e.value);
                return true;
            }
            return false;
        }
        // The value serves as both contact and pressure: 0.5 is a finger down at half pressure, 0
        // lifts it.
        case InputEvent::Device::Touch: Input::SetTouch(std::stoi(e.control), {e.x, e.y}, e.value != 0, e.value); return true;
        case InputEvent::Device::Text: Input::AddInputString(e.control); return true;
    }
    return false;
}

// ---- module ----

struct InputModule::Sdl {
    // A null pointer marks a free slot. The slot number is the pad index Input sees, and ids holds
    // SDL's instance id, by which later events name the pad.
    SDL_GameController* pads[Input::kMaxPads] = {};
    SDL_JoystickID ids[Input::kMaxPads] = {-1, -1, -1, -1};
    // The applied fields hold what SDL was last told, so PollDevices calls it only when the wanted
    // state differs.
    CursorLockMode appliedLock = CursorLockMode::None;
    bool appliedVisible = true;
    bool appliedTextInput = true;  // SDL starts with text input on where there is a keyboard

    int SlotOf(SDL_JoystickID id) const {
        for (int i = 0; i < Input::kMaxPads; ++i)
            if (pads[i] && ids[i] == id) return i;
        return -1;
    }
    // Takes a device index, which can shift as devices come and go, and stores the lasting
    // instance id instead. The pad gets the first free slot, so a slot emptied by Close is reused;
    // with all slots taken it is ignored.
    void Open(int deviceIndex) {
        if (!SDL_IsGameController(deviceIndex)) return;
        SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
        // A pad opened by the constructor can also be announced by an added event, and must not
        // take a second slot.
        if (SlotOf(id) >= 0) return;
        for (int i = 0; i < Input::kMaxPads; ++i)
            if (!pads[i]) {
                pads[i] = SDL_GameControllerOpen(deviceIndex);
                if (!pads[i]) return;
                ids[i] = id;
                const char* name = SDL_GameControllerName(pads[i]);
                Input::ConnectPad(i, true, name ? name : "Gamepad");
                return;
            }
    }
    // Takes an instance id, unlike Open. A device that never got a slot is ignored.
    void Close(SDL_JoystickID id) {
        int i = SlotOf(id);
        if (i < 0) return;
        SDL_GameControllerClose(pads[i]);
        pads[i] = nullptr;
        ids[i] = -1;
        Input::ConnectPad(i, false);
    }
    // Pads are stopped and closed while the controller subsystem is still up. An Sdl is made only
    // after SDL_InitSubSystem succeeded, so the quit call here balances it.
    ~Sdl() {
        for (auto*& p : pads)
            if (p) {
                SDL_GameControllerRumble(p, 0, 0, 0);
                SDL_GameControllerClose(p);
                p = nullptr;
            }
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS);
        // SDL as a whole is shut down only if no other subsystem, such as video, is still in use.
        if (SDL_WasInit(0) == 0) SDL_Quit();
    }
};

InputModule::InputModule(bool devices) {
    Input::Reset();
    std::string error;
    // There are three outcomes: a table is loaded, a null with an error text is logged, and a null
    // without one counts as no file and loads an empty axis list.
    if (const Json* table = Resources::LoadJson("input.json", &error)) {
        Input::LoadAxes(*table, "input.json");
    } else if (!error.empty()) {
        Log::Error("input.json: " + error);
    } else {
        Input::LoadAxes(Json{{"axes", Json::array()}}, "input.json");
    }
    if (devices) {
        if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS) != 0) {
            Log::Warning(std::string("no game controllers: ") + SDL_GetError());
        } else {
            sdl_ = std::make_unique<Sdl>();
            // Picks up pads that were plugged in before the start; later ones arrive as events in
            // PollDevices.
            for (int i = 0; i < SDL_NumJoysticks(); ++i) sdl_->Open(i);
        }
    }
}

// Defined here because destroying the pointer to Sdl needs the complete type, which only this file
// has.
InputModule::~InputModule() = default;

// Replaces the current script and rewinds to its start. PollInput stops at the first event that
// isn't due, so an unsorted list would hold back earlier frames behind a later one.
void InputModule::SetScript(std::vector<InputEvent> events) {
    std::stable_sort(events.begin(), events.end(), [](const InputEvent& a, const InputEvent& b) { return a.frame < b.frame; });
    events_ = std::move(events);
    next_ = 0;
}

// Loads into a local list, so a failure leaves the running script and its position as they were.
bool InputModule::LoadScript(const std::string& path, std::string& error) {
    std::vector<InputEvent> ev;
    if (!InputScript::Load(path, ev, error)) return false;
    SetScript(std::move(ev));
    return true;
}

// The order is fixed: BeginFrame has to clear the last frame's presses before new ones arrive, and
// EndFrame has to ease axes after all of them are in.
void InputModule::PollInput() {
    Input::BeginFrame();
    uint64_t frame = Time::frameCount();
    // Events of frames already past (a script set late) still apply, in order.
    while (next_ < events_.size() && events_[next_].frame <= frame) InputScript::Apply(events_[next_++]);
    if (sdl_) PollDevices();
    Input::EndFrame(Time::unscaledDeltaTime());
    if (sdl_)
        for (int i = 0; i < Input::kMaxPads; ++i) {
            Input::RumbleState& r = Input::Rumble(i);
            // The flag is cleared only once there is a device to tell, so a change made while the
            // slot has no open pad stays pending.
            if (!r.changed || !sdl_->pads[i]) continue;
            r.changed = false;
            // Seconds become milliseconds, capped at one minute: 0.25 gives 250 and 90 gives
            // 60000. The cap also keeps a huge time from overflowing the conversion.
            uint32_t ms = r.remaining > 0 ? static_cast<uint32_t>(std::min(r.remaining, 60.0f) * 1000) : 0;
            SDL_GameControllerRumble(sdl_->pads[i], static_cast<uint16_t>(r.low * 0xFFFF),
                                     static_cast<uint16_t>(r.high * 0xFFFF), ms);
        }
}

// Needs sdl_ to be set, which PollInput checks. After the queue is empty, cursor and text input
// wishes set by game code are passed on to SDL.
void InputModule::PollDevices() {
    int h = Screen::height();
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) {
        switch (ev.type) {
            case SDL_QUIT: Application::Quit(); break;
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                // Key repeats are kept from SetKey so that a held key counts as one press.
                // Backspace repeats still go in as text, which lets a held key go on erasing.
                if (!ev.key.repeat) Input::SetKey(FromSdl(ev.key.keysym.sym), ev.type == SDL_KEYDOWN);
                else if (ev.type == SDL_KEYDOWN && ev.key.keysym.sym == SDLK_BACKSPACE) Input::AddInputString("\b");
                break;
            case SDL_TEXTINPUT: Input::AddInputString(ev.text.text); break;
            case SDL_MOUSEMOTION:
                // SDL mirrors touches as a mouse; they already arrive as fingers, and a mirrored
                // click would also press the mouse bindings (a tap on a touch button attacking).
                if (ev.motion.which == SDL_TOUCH_MOUSEID) break;
                // In relative mode only the motion counts, with y negated because SDL's grows
                // downwards.
                if (SDL_GetRelativeMouseMode()) {
                    Input::AddMouseDelta({static_cast<float>(ev.motion.xrel), static_cast<float>(-ev.motion.yrel)});
                } else {
                    // Window coordinates run top-down in points; screen points run bottom-up in pixels.
                    int ww = 1, wh = 1;
                    SDL_GetWindowSize(SDL_GetWindowFromID(ev.motion.windowID), &ww, &wh);
                    // In a window 800 points wide and 1600 pixels across, sx is 2 and x = 100
                    // becomes 200. With a height of 1200 pixels over 600 points, y = 50 becomes
                    // 1200 - 100 = 1100. The max calls avoid a division by zero.
                    float sx = static_cast<float>(Screen::width()) / std::max(1, ww);
                    float sy = static_cast<float>(h) / std::max(1, wh);
                    Input::SetMousePosition({ev.motion.x * sx, h - ev.motion.y * sy});
                }
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                if (ev.button.which == SDL_TOUCH_MOUSEID) break;
                if (int b = MouseButtonIndex(ev.button.button); b >= 0)
                    Input::SetKey(static_cast<KeyCode>(static_cast<int>(KeyCode::Mouse0) + b), ev.type == SDL_MOUSEBUTTONDOWN);
                break;
            case SDL_MOUSEWHEEL: {
                // A flipped wheel reports reversed values, so they are turned back to give the
                // same sign for the same wheel movement on either setting.
                float dir = ev.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
                Input::AddScroll({ev.wheel.x * dir, ev.wheel.y * dir});
                break;
            }
            // SDL puts a device index in this field for an added pad but an instance id for a
            // removed one, hence the different parameters of Open and Close.
            case SDL_CONTROLLERDEVICEADDED: sdl_->Open(ev.cdevice.which); break;
            case SDL_CONTROLLERDEVICEREMOVED: sdl_->Close(ev.cdevice.which); break;
            case SDL_CONTROLLERBUTTONDOWN:
            case SDL_CONTROLLERBUTTONUP: {
                int slot = sdl_->SlotOf(ev.cbutton.which);
                // The cast relies on GamepadButton following SDL's numbering. Buttons beyond
                // Count, and pads without a slot, are dropped.
                if (slot >= 0 && ev.cbutton.button < static_cast<int>(GamepadButton::Count))
                    Input::SetPadButton(slot, static_cast<GamepadButton>(ev.cbutton.button),
                                        ev.type == SDL_CONTROLLERBUTTONDOWN);
                break;
            }
            case SDL_CONTROLLERAXISMOTION: {
                int slot = sdl_->SlotOf(ev.caxis.which);
                if (slot < 0 || ev.caxis.axis >= static_cast<int>(GamepadAxis::Count)) break;
                auto axis = static_cast<GamepadAxis>(ev.caxis.axis);
                // The raw range is -32768 to 32767, so full deflection one way would come out
                // slightly below -1 without the clamp.
                float v = std::max(-1.0f, ev.caxis.value / 32767.0f);
                // SDL's sticks point down for positive y; ours point up.
                if (axis == GamepadAxis::LeftY || axis == GamepadAxis::RightY) v = -v;
                Input::SetPadAxis(slot, axis, v);
                break;
            }
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                // Finger positions are fractions of the window measured from the top: y = 0.25 at
                // a height of 1000 becomes 750 from the bottom.
                Vector2 p{ev.tfinger.x * Screen::width(), (1.0f - ev.tfinger.y) * h};
                // SDL's finger id has 64 bits; keeping the low 31 makes it a non-negative int.
                Input::SetTouch(static_cast<int>(ev.tfinger.fingerId & 0x7fffffff), p, ev.type != SDL_FINGERUP, ev.tfinger.pressure);
                break;
            }
            default: break;
        }
    }
    // Locked turns on relative mode and grabs the window, Confined only grabs it, and None undoes
    // both.
    if (Cursor::lockState() != sdl_->appliedLock) {
        sdl_->appliedLock = Cursor::lockState();
        SDL_SetRelativeMouseMode(sdl_->appliedLock == CursorLockMode::Locked ? SDL_TRUE : SDL_FALSE);
        if (SDL_Window* w = SDL_GL_GetCurrentWindow())
            SDL_SetWindowGrab(w, sdl_->appliedLock != CursorLockMode::None ? SDL_TRUE : SDL_FALSE);
    }
    if (Input::textInputActive() != sdl_->appliedTextInput) {
        sdl_->appliedTextInput = Input::textInputActive();
        if (sdl_->appliedTextInput) SDL_StartTextInput();
        else SDL_StopTextInput();
    }
    if (Cursor::visible() != sdl_->appliedVisible) {
        sdl_->appliedVisible = Cursor::visible();
        SDL_ShowCursor(sdl_->appliedVisible ? SDL_ENABLE : SDL_DISABLE);
    }
}

// StopAllRumble changes only Input's state; the motors themselves are stopped as the Sdl is
// destroyed. With the pointer null, a later PollInput would skip the devices.
void InputModule::OnShutdown() {
    Input::StopAllRumble();
    sdl_.reset();
}

}  // namespace engine
