// InputModule: the Host module that fills Input at the start of every frame.
//
// With devices on (a window is open) it drains SDL's event queue: keyboard, mouse, wheel,
// game controllers (connect, disconnect, buttons, sticks, triggers, rumble), touches, window
// close (a quit request) and resizes; it applies the cursor's lock and visibility. Headless
// runs never touch SDL, so they repeat exactly.
//
// An input script (`--input FILE`) replays timed events through the same calls, in file
// order within a frame:
//   [ { "frame": 3, "device": "keyboard", "control": "space", "value": 1 },
//     { "frame": 5, "device": "keyboard", "control": "space", "value": 0 },
//     { "frame": 6, "device": "pad", "pad": 0, "control": "leftx", "value": -1 },
//     { "frame": 6, "device": "mouse", "control": "wheel", "value": 1 },
//     { "frame": 7, "device": "touch", "control": "0", "value": 1, "x": 100, "y": 80 } ]
// Devices and controls: keyboard (key names as in input.json; value 1 press, 0 release),
// mouse ("0".."4" or "left", "right", "middle" buttons; "x", "y" position in pixels; "dx",
// "dy" movement; "wheel" notches), pad ("pad" 0..3, default 0, connected on first use; button
// names "a", "b", ..., axis names "leftx", ..., or "connected" 1/0), touch (control is the
// finger id; value above 0 down or moved to x, y, with that pressure up to 1; 0 lifted), text
// (control is the text typed, as from the keyboard's text input; "value" is not read).
// Frame numbers count from 1 (Time::frameCount). A wrong entry is reported with its index and skipped.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/HostModule.h"
#include "engine/data/Json.h"

namespace engine {

struct InputEvent {
    uint64_t frame = 1;
    enum class Device { Keyboard, Mouse, Pad, Touch, Text } device = Device::Keyboard;
    std::string control;
    float value = 0;
    int pad = 0;
    float x = 0, y = 0;
};

class InputScript {
public:
    // Parses the script format above; entries in error are reported in `errors` and left out.
    static std::vector<InputEvent> Parse(const Json& j, const std::string& file, std::vector<std::string>& errors);
    // Reads a script file; false with `error` set when it cannot be read or is not a list.
    static bool Load(const std::string& path, std::vector<InputEvent>& out, std::string& error);
    // Applies one event to Input; false when its control is unknown.
    static bool Apply(const InputEvent& e);
};

class InputModule : public HostModule {
public:
    // `devices`: read SDL's devices (only with a window). Loads input.json from the asset roots.
    explicit InputModule(bool devices);
    ~InputModule() override;

    const char* Name() const override { return "input"; }
    void PollInput() override;
    void OnShutdown() override;

    // Replays these events from their frames on (replaces any earlier script).
    void SetScript(std::vector<InputEvent> events);
    bool LoadScript(const std::string& path, std::string& error);
    size_t pendingEvents() const { return events_.size() - next_; }

private:
    struct Sdl;
    void PollDevices();
    std::vector<InputEvent> events_;
    size_t next_ = 0;
    std::unique_ptr<Sdl> sdl_;
};

}  // namespace engine
