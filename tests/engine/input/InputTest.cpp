/*
 * Feeds scripted device events to the input module and checks what the static Input queries answer
 * frame by frame. The fixture's Play parses a JSON script and hands it to the running host, and
 * each Step then applies the events due on that frame before the test asks. So a script has to be
 * set before the steps it is meant for. The later tests cover what surrounds this path: the script
 * parser's error reports, the axis table and pad rumble.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestHost.h"
#include "engine/input/Input.h"
#include "engine/input/InputModule.h"
#include "engine/platform/Haptics.h"
#include "engine/time/Time.h"

using namespace engine;

namespace {

class ScriptedInput : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(t_.StartEmpty()); }
    // A bad script fails the test here, but ASSERT_TRUE returns from this function alone, so the
    // calling test still runs on, without a script.
    void Play(const std::string& json) {
        std::vector<std::string> errors;
        auto events = InputScript::Parse(Json::parse(json), "test", errors);
        ASSERT_TRUE(errors.empty()) << errors.front();
        // Frames count from the next step.
        t_.host().GetModule<InputModule>()->SetScript(std::move(events));
    }
    uint64_t frame() const { return Time::frameCount(); }
    TestHost t_;
};

}  // namespace

TEST_F(ScriptedInput, NamedButtonGoesDownIsHeldAndComesUp) {
    Play(R"([{"frame": 2, "device": "keyboard", "control": "space", "value": 1},
             {"frame": 4, "device": "keyboard", "control": "space", "value": 0}])");
    struct Row {
        bool down, held, up;
    };
    // One row for each of frames 1 to 5. Down and up are each true for a single frame, and on the
    // frame of the release the button already reads as not held.
    const Row expected[] = {{false, false, false}, {true, true, false}, {false, true, false},
                            {false, false, true}, {false, false, false}};
    for (const Row& r : expected) {
        t_.Step();
        EXPECT_EQ(Input::GetButtonDown("Jump"), r.down) << "frame " << frame();
        EXPECT_EQ(Input::GetButton("Jump"), r.held) << "frame " << frame();
        EXPECT_EQ(Input::GetButtonUp("Jump"), r.up) << "frame " << frame();
    }
}

TEST_F(ScriptedInput, TapWithinOneFrameCountsAsDownAndUp) {
    // Both events fall on frame 1, so the button ends the frame released. Looking at the final
    // state alone would miss the tap, so the two edges have to be kept apart from it.
    Play(R"([{"frame": 1, "device": "pad", "control": "x", "value": 1},
             {"frame": 1, "device": "pad", "control": "x", "value": 0}])");
    t_.Step();
    EXPECT_TRUE(Input::GetButtonDown("Fire3"));
    EXPECT_TRUE(Input::GetButtonUp("Fire3"));
    EXPECT_FALSE(Input::GetButton("Fire3"));
}

TEST_F(ScriptedInput, StickAxisReadsPastTheDeadZone) {
    Play(R"([{"frame": 1, "device": "pad", "control": "lefty", "value": 0.1},
             {"frame": 2, "device": "pad", "control": "lefty", "value": 0.8},
             {"frame": 3, "device": "pad", "control": "connected", "value": 0}])");
    t_.Step();
    // No event announces the pad: its first stick event is enough to count it as connected.
    EXPECT_EQ(Input::padCount(), 1);
    EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), 0.0f);  // inside the dead zone
    t_.Step();
    // Past the dead zone the stick value is passed on as it is, not rescaled from the zone's edge,
    // so 0.8 stays 0.8.
    EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), 0.8f);
    EXPECT_FLOAT_EQ(Input::GetAxisRaw("Vertical"), 0.8f);
    // The script never centres the stick. Disconnecting the pad is what takes the axis back to 0.
    t_.Step();
    EXPECT_EQ(Input::padCount(), 0);
    EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), 0.0f);
}

TEST_F(ScriptedInput, KeyAxisEasesInAndBackWhileRawJumps) {
    Play(R"([{"frame": 1, "device": "keyboard", "control": "w", "value": 1},
             {"frame": 11, "device": "keyboard", "control": "w", "value": 0},
             {"frame": 11, "device": "keyboard", "control": "down", "value": 1}])");
    t_.Step();
    EXPECT_FLOAT_EQ(Input::GetAxisRaw("Vertical"), 1.0f);
    EXPECT_NEAR(Input::GetAxis("Vertical"), 3.0f / 60.0f, 1e-4f);  // sensitivity 3 per second
    t_.Step(9);
    // Ten frames held: 10 × 3 / 60 = 0.5.
    EXPECT_NEAR(Input::GetAxis("Vertical"), 0.5f, 1e-4f);
    t_.Step();  // reversed: snaps through the centre
    EXPECT_FLOAT_EQ(Input::GetAxisRaw("Vertical"), -1.0f);
    // Easing back from 0.5 without the snap would give 0.45. Here the value drops to 0 first and
    // then takes one step of 0.05 the other way.
    EXPECT_NEAR(Input::GetAxis("Vertical"), -0.05f, 1e-4f);
}

TEST_F(ScriptedInput, WheelMouseAndRawKeys) {
    Play(R"([{"frame": 1, "device": "mouse", "control": "wheel", "value": 2},
             {"frame": 1, "device": "mouse", "control": "x", "value": 40},
             {"frame": 1, "device": "mouse", "control": "left", "value": 1},
             {"frame": 1, "device": "keyboard", "control": "right shift", "value": 1}])");
    t_.Step();
    // Both mouse axes scale their movement by 0.1: the wheel's 2 reads 0.2 and the 40 along x
    // reads 4. The position below is not scaled.
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse ScrollWheel"), 0.2f);
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 4.0f);
    EXPECT_EQ(Input::mousePosition().x, 40);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::RightShift));
    EXPECT_TRUE(Input::anyKeyDown());
    // No events on this frame: wheel movement is gone, while a key stays held until its release
    // arrives, without counting as pressed again.
    t_.Step();
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse ScrollWheel"), 0.0f);  // per frame
    EXPECT_TRUE(Input::GetKey(KeyCode::RightShift));
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::RightShift));
}

TEST_F(ScriptedInput, TouchesBeginMoveAndEnd) {
    Play(R"([{"frame": 1, "device": "touch", "control": "3", "value": 1, "x": 10, "y": 20},
             {"frame": 2, "device": "touch", "control": "3", "value": 1, "x": 15, "y": 20},
             {"frame": 3, "device": "touch", "control": "3", "value": 0, "x": 15, "y": 20}])");
    const TouchPhase phases[] = {TouchPhase::Began, TouchPhase::Moved, TouchPhase::Ended};
    for (TouchPhase ph : phases) {
        t_.Step();
        ASSERT_EQ(Input::touchCount(), 1);
        EXPECT_EQ(Input::GetTouch(0).phase, ph);
        // The control text of a touch event is its finger id.
        EXPECT_EQ(Input::GetTouch(0).fingerId, 3);
    }
    // A finished touch is still listed, with its last position, on the frame it ends, and is gone
    // on the next.
    EXPECT_EQ(Input::GetTouch(0).position.x, 15);
    t_.Step();
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(ScriptedInput, DisconnectedPadReleasesItsButtons) {
    Play(R"([{"frame": 1, "device": "pad", "control": "a", "value": 1},
             {"frame": 3, "device": "pad", "control": "connected", "value": 0}])");
    t_.Step(2);
    EXPECT_TRUE(Input::GetButton("Jump"));
    // The script has no release for the button, so without the disconnect handling it would stay
    // held for good.
    t_.Step();
    EXPECT_FALSE(Input::GetButton("Jump"));
    EXPECT_FALSE(Input::IsPadConnected(0));
}

TEST(InputScript, WrongEntriesAreReportedAndSkipped) {
    const char* script = R"([
        {"frame": 1, "device": "keyboard", "control": "space", "value": 1},
        {"frame": 0, "device": "keyboard", "control": "space"},
        {"frame": 2, "device": "joystick", "control": "a"},
        {"frame": 2, "device": "keyboard", "control": "hyperspace"},
        {"frame": 2, "device": "pad", "pad": 7, "control": "a"},
        {"frame": 2, "device": "touch", "control": "99999999999"},
        {"frame": 2, "device": "mouse", "control": "x", "value": "far"}
    ])";
    std::vector<std::string> errors;
    auto events = InputScript::Parse(Json::parse(script), "s.json", errors);
    // Just the first entry is right. The others have, in order, a frame below 1, an unknown
    // device, an unknown key, a pad number out of range, a finger id too large for a 32-bit int
    // and a value that is not a number.
    EXPECT_EQ(events.size(), 1u);
    ASSERT_EQ(errors.size(), 6u);
    // Messages name the source and the entry counted from 0, so the second entry is event 1.
    EXPECT_NE(errors[0].find("s.json: event 1"), std::string::npos) << errors[0];
    std::vector<InputEvent> out;
    std::string error;
    EXPECT_FALSE(InputScript::Load("/nonexistent/script.json", out, error));
    EXPECT_FALSE(error.empty());
}

TEST(InputAxes, UnknownNamesAnswerNothingAndAreReportedOnce) {
    TestHost t;
    ASSERT_TRUE(t.StartEmpty());
    EXPECT_TRUE(Input::HasAxis("Jump"));
    EXPECT_FLOAT_EQ(Input::GetAxis("NoSuchAxis"), 0.0f);
    EXPECT_FALSE(Input::GetButton("NoSuchAxis"));
    // Two queries of different kinds asked for the name, yet it is logged once. A query made every
    // frame would otherwise flood the log.
    EXPECT_EQ(t.CountLogged("NoSuchAxis"), 1);
}

TEST(InputAxes, BadTableEntriesAreLeftOut) {
    TestHost t;
    // False means that something in the table was wrong, not that nothing was loaded: the good
    // entry is kept.
    EXPECT_FALSE(Input::LoadAxes(Json::parse(R"({"axes": [
        {"name": "Good", "positive": "space"},
        {"name": "BadKey", "positive": "spacebar"},
        {"name": "BadType", "type": "wheel"},
        {"positive": "a"}]})"), "input.json"));
    ASSERT_EQ(Input::axes().size(), 1u);
    EXPECT_EQ(Input::axes()[0].name, "Good");
    // The entry is counted from 0, so this is the one with the unknown key.
    EXPECT_TRUE(t.Logged("input.json: axes[1]"));
}

TEST(Haptics, ImpactsRumbleAConnectedPadAndOtherwiseDoNothing) {
    TestHost t;
    ASSERT_TRUE(t.StartEmpty());
    // No pad is connected yet, so the impact has nowhere to go and must not be kept for later.
    Haptics::MediumImpact();
    EXPECT_FLOAT_EQ(Input::PadRumble(0), 0.0f);
    std::vector<std::string> errors;
    t.host().GetModule<InputModule>()->SetScript(
        InputScript::Parse(Json::parse(R"([{"frame": 1, "device": "pad", "control": "connected", "value": 1}])"), "s", errors));
    // The scripted connection takes effect in this step, so the next impact finds a pad.
    t.Step();
    Haptics::LightImpact();
    EXPECT_FLOAT_EQ(Input::PadRumble(0), Haptics::kLightStrength);
    t.Step(5);  // 5 / 60 s > 0.06 s
    EXPECT_FLOAT_EQ(Input::PadRumble(0), 0.0f);
}
