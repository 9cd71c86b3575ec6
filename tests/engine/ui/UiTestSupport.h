// Shared pieces of the UI tests: a receiver for authored calls, scene helpers and scripted
// pointer input.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "TestHost.h"
#include "engine/core/Methods.h"
#include "engine/core/SceneObject.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/input/InputModule.h"
#include "engine/time/Time.h"

// Counts the calls that authored event lists make.
class ClickCounter : public engine::Component {
public:
    // Adds nothing to the schema, so the counters below begin at their initialisers.
    static void Describe(engine::Schema<ClickCounter>&) {}
    int hits = 0;
    int added = 0;
    // Starts at -1 so that a call passing 0 can be told from no call.
    float level = -1;
    std::string said;
    void Hit() { ++hits; }
    void Add(int n) { added += n; }
    void Level(float v) { level = v; }
    void Say(const std::string& s) { said = s; }

    // The strings are the names under which the type and its methods are registered, so run this
    // before starting a scene whose event lists name them.
    static void RegisterForTests() {
        engine::ComponentRegistry::Register<ClickCounter>("ClickCounter");
        engine::Methods::Register<ClickCounter>("Hit", &ClickCounter::Hit);
        engine::Methods::Register<ClickCounter>("Add", &ClickCounter::Add);
        engine::Methods::Register<ClickCounter>("Level", &ClickCounter::Level);
        engine::Methods::Register<ClickCounter>("Say", &ClickCounter::Say);
    }
};

// A file that cannot be opened gives an empty string and no error, so a wrong path shows up only
// in what the caller does with the text.
inline std::string ReadFixture(const std::string& relative) {
    std::ifstream in(std::string(ANTLER_TEST_FIXTURES) + "/" + relative);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

inline engine::HostConfig UiConfig(int w, int h, int backend = 0) {
    engine::HostConfig c = TestHost::Defaults();
    c.width = w;
    c.height = h;
    c.renderBackend = backend;
    return c;
}

// Scripted pointer: events for the frames after the current one.
struct PointerScript {
    std::vector<engine::InputEvent> events;
    // Taken when the script is built, so frame offsets count from there and not from Play;
    // stepping in between uses up the early offsets.
    uint64_t base = engine::Time::frameCount();

    // The default button of -1 moves without sending a button event, while 1 presses and 0
    // releases. Mouse(2, x, y, 1) queues three events for frame base + 2: x, y and left = 1.
    PointerScript& Mouse(uint64_t frameOffset, float x, float y, int button = -1) {
        auto put = [&](const char* control, float v) {
            engine::InputEvent e;
            e.frame = base + frameOffset;
            e.device = engine::InputEvent::Device::Mouse;
            e.control = control;
            e.value = v;
            events.push_back(e);
        };
        put("x", x);
        put("y", y);
        if (button >= 0) put("left", static_cast<float>(button));
        return *this;
    }
    // Unlike the mouse, one event carries both position and state, with the finger number as its
    // control text.
    PointerScript& Touch(uint64_t frameOffset, int finger, float x, float y, bool down) {
        engine::InputEvent e;
        e.frame = base + frameOffset;
        e.device = engine::InputEvent::Device::Touch;
        e.control = std::to_string(finger);
        e.value = down ? 1.0f : 0.0f;
        e.x = x;
        e.y = y;
        events.push_back(e);
        return *this;
    }
    void Play(TestHost& t) { t.host().GetModule<engine::InputModule>()->SetScript(events); }
};

// A click at (x, y): move there, press, release; three frames.
inline void Click(TestHost& t, float x, float y) {
    // With base 10 the move falls on frame 11, the press on 12 and the release on 13, so three
    // steps cover the whole click.
    PointerScript s;
    s.Mouse(1, x, y).Mouse(2, x, y, 1).Mouse(3, x, y, 0).Play(t);
    t.Step(3);
}
