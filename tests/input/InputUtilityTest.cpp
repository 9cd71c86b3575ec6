/*
 * Checks what InputUtility and the stick-step helpers report for scripted pad, keyboard and mouse
 * events and for values submitted from code. A test hands a JSON script to the input module, and
 * each Step then plays the events of one frame before the test queries the state. Frame numbers
 * count from the host's start, and the fixture gives each test a new host, so frame 1 is the first
 * Step. Down and up results hold for a single frame, so the number of steps between checks
 * matters.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestHost.h"
#include "engine/input/InputModule.h"
#include "engine/time/Time.h"
#include "input/InputUtility.h"
#include "input/StickInputManager.h"

using engine::InputEvent;
using engine::Vector2;

namespace {

class InputLayer : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(t_.StartEmpty()); }
    // Events for the next frames (frame numbers from the next step).
    void Play(const std::string& json) {
        // Parse reports problems through this list; the assertion shows the first one, so a
        // mistyped script fails here rather than as a puzzling input result.
        std::vector<std::string> errors;
        auto events = engine::InputScript::Parse(engine::Json::parse(json), "test", errors);
        ASSERT_TRUE(errors.empty()) << errors.front();
        t_.host().GetModule<engine::InputModule>()->SetScript(std::move(events));
    }
    TestHost t_;
};

}  // namespace

// Pad stick first, the keys input.json binds to "Horizontal" and "Vertical" (arrows and WASD)
// only while it rests; keys are not normalised and cancel, a direction held twice is still 1.
TEST_F(InputLayer, LeftStickTable) {
    struct Row {
        const char* name;
        float padX, padY;
        std::vector<std::string> keys;
        Vector2 expected;
    };
    const Row rows[] = {
        {"rest, W+D", 0, 0, {"w", "d"}, {1, 1}},
        {"rest, W+S cancel", 0, 0, {"w", "s"}, {0, 0}},
        {"rest, A", 0, 0, {"a"}, {-1, 0}},
        {"rest, S+A", 0, 0, {"s", "a"}, {-1, -1}},
        {"rest, up+left arrows", 0, 0, {"up", "left"}, {-1, 1}},
        {"rest, down arrow and S", 0, 0, {"down", "s"}, {0, -1}},
        {"rest, right arrow against A", 0, 0, {"right", "a"}, {0, 0}},
        {"pad slightly off centre wins over W", 0.01f, 0, {"w"}, {0.01f, 0}},
        {"pad up, D ignored", 0, 0.7f, {"d"}, {0, 0.7f}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        std::string script = "[";
        // Puts a comma before each event but the first; a script of length 1 holds just the
        // opening bracket.
        auto add = [&](const std::string& e) { script += (script.size() > 1 ? "," : "") + e; };
        // All rows share one host and take two frames each, so the event frames are computed from
        // the current count: the first row uses frames 1 and 2, the second 3 and 4.
        const uint64_t frame = engine::Time::frameCount() + 1;
        const std::string f = std::to_string(frame);
        // Both axes are written in every row, even at 0, so a deflection from the previous row
        // can't carry over.
        add(R"({"frame": )" + f + R"(, "device": "pad", "control": "leftx", "value": )" + std::to_string(r.padX) + "}");
        add(R"({"frame": )" + f + R"(, "device": "pad", "control": "lefty", "value": )" + std::to_string(r.padY) + "}");
        for (const auto& k : r.keys) add(R"({"frame": )" + f + R"(, "device": "keyboard", "control": ")" + k + R"(", "value": 1})");
        const std::string g = std::to_string(frame + 1);
        // Keys are released one frame later, because the next row lists only its own keys and
        // would otherwise inherit these.
        for (const auto& k : r.keys) add(R"({"frame": )" + g + R"(, "device": "keyboard", "control": ")" + k + R"(", "value": 0})");
        Play(script + "]");
        t_.Step();
        Vector2 v = InputUtility::LeftStick();
        EXPECT_NEAR(v.x, r.expected.x, 1e-5f);
        EXPECT_NEAR(v.y, r.expected.y, 1e-5f);
        // Plays the key releases before the next row starts.
        t_.Step();
    }
}

TEST_F(InputLayer, RightStickIsInvertedVertically) {
    Play(R"([{"frame": 1, "device": "pad", "control": "rightx", "value": 0.5},
             {"frame": 1, "device": "pad", "control": "righty", "value": 0.25}])");
    t_.Step();
    // The pad's 0.25 comes back as -0.25 while x keeps its sign. Both values are exact in binary,
    // so plain equality works.
    EXPECT_EQ(InputUtility::RightStick(), (Vector2{0.5f, -0.25f}));
}

// The mouse stands in for the right stick, with the stick's vertical inversion.
TEST_F(InputLayer, MouseMovesTheRightStick) {
    Play(R"([{"frame": 1, "device": "mouse", "control": "dx", "value": 3},
             {"frame": 1, "device": "mouse", "control": "dy", "value": 2}])");
    t_.Step();
    const Vector2 v = InputUtility::RightStick();
    EXPECT_NEAR(v.x, 0.3f, 1e-5f);  // "Mouse X" and "Mouse Y" scale a pixel by 0.1
    EXPECT_NEAR(v.y, -0.2f, 1e-5f);
}

// Named buttons: bindings of input.json or the pad control behind the name; "Photo" has none.
TEST_F(InputLayer, NamedButtonsFromBindingsAndPad) {
    // Frame 1 presses three pad controls, frame 2 has no events, frame 3 releases the trigger and
    // frame 4 presses a key. The steps below follow these frames one by one.
    Play(R"([{"frame": 1, "device": "pad", "control": "righttrigger", "value": 1},
             {"frame": 1, "device": "pad", "control": "y", "value": 1},
             {"frame": 1, "device": "pad", "control": "back", "value": 1},
             {"frame": 3, "device": "pad", "control": "righttrigger", "value": 0},
             {"frame": 4, "device": "keyboard", "control": "p", "value": 1}])");
    t_.Step();
    EXPECT_TRUE(InputUtility::GetButtonDown("Attack"));
    EXPECT_TRUE(InputUtility::GetButtonDown("Mount"));
    // The pad's back control is down in this frame, yet it doesn't count as "Photo"; the P key
    // does in frame 4.
    EXPECT_FALSE(InputUtility::GetButtonDown("Photo"));
    // A name without a pad control gives null, just like an unknown name, so callers must check
    // the result before using it.
    EXPECT_EQ(InputUtility::InputControlByName("Photo"), nullptr);
    EXPECT_EQ(InputUtility::InputControlByName("Nothing"), nullptr);
    t_.Step();
    // The trigger is still held in frame 2: down was true for the first frame only, while
    // GetButton stays true until the release.
    EXPECT_FALSE(InputUtility::GetButtonDown("Attack"));
    EXPECT_TRUE(InputUtility::GetButton("Attack"));
    t_.Step();
    EXPECT_TRUE(InputUtility::GetButtonUp("Attack"));
    EXPECT_FALSE(InputUtility::GetButton("Attack"));
    t_.Step();
    EXPECT_TRUE(InputUtility::GetButtonDown("Photo"));
}

// What the touch layer submits reads like the pad: a press on the next frame, a release when
// it stops submitting.
TEST_F(InputLayer, SubmittedValuesFeedTheSameDevice) {
    t_.Step();
    // Submitted between two steps, so the values show up in the next one. Nothing is submitted
    // after that, and the following step reads as a release and a centred stick.
    InputUtility::ActiveDevice().SubmitValue(PadControl::Action1, 1);
    InputUtility::ActiveDevice().SubmitLeftStick({0, -1});
    t_.Step();
    EXPECT_TRUE(InputUtility::GetButtonDown("Jump"));
    EXPECT_TRUE(InputUtility::GetButtonDown_OK(false));
    EXPECT_EQ(InputUtility::LeftStick(), (Vector2{0, -1}));
    t_.Step();
    EXPECT_TRUE(InputUtility::GetButtonUp("Jump"));
    EXPECT_EQ(InputUtility::LeftStick(), (Vector2{0, 0}));
}

// Step presses hold for one frame; the direction buttons stand in for the arrows.
TEST_F(InputLayer, StickStepsLastOneFrame) {
    Play(R"([{"frame": 1, "device": "pad", "control": "dpup", "value": 1},
             {"frame": 3, "device": "keyboard", "control": "left", "value": 1},
             {"frame": 5, "device": "pad", "control": "leftx", "value": 1}])");
    // Index i stands for frame i + 1. The pad direction pressed in frame 1 is never released, yet
    // it steps once; the left key steps in frame 3.
    const bool up[] = {true, false, false, false, false};
    const bool left[] = {false, false, true, false, false};
    for (int i = 0; i < 5; ++i) {
        t_.Step();
        SCOPED_TRACE(i);
        EXPECT_EQ(StickInputManager::IsPressed_LeftStick_Up(), up[i]);
        EXPECT_EQ(StickInputManager::IsPressed_LeftStick_Left(), left[i]);
        // The stick is pushed fully right in frame 5, the last pass, and must still give no step.
        EXPECT_FALSE(StickInputManager::IsPressed_LeftStick_Right()) << "analog sticks never step on this build";
    }
}

TEST_F(InputLayer, AnalogStepIsTheUpwardThresholdCrossing) {
    Play(R"([{"frame": 2, "device": "pad", "control": "leftx", "value": 0.4},
             {"frame": 3, "device": "pad", "control": "leftx", "value": 0.9},
             {"frame": 5, "device": "pad", "control": "leftx", "value": 0}])");
    // With a threshold of 0.5, the 0.4 of frame 2 is too low and the 0.9 of frame 3 crosses it.
    // Frame 4 keeps 0.9 but crosses nothing, and frame 5 falls back to 0, so only the third entry
    // is true.
    const bool expected[] = {false, false, true, false, false};
    for (bool e : expected) {
        t_.Step();
        const InputControl& right = InputUtility::ActiveDevice().Control(PadControl::LeftStickRight);
        EXPECT_EQ(OneAxisInputControlExt::IsDown(right, 0.5f, true), e);
        // With the last argument false there is no step, even in the frame of the crossing.
        EXPECT_FALSE(OneAxisInputControlExt::IsDown(right, 0.5f, false));
    }
}

TEST_F(InputLayer, OtherKeysThanArrowsPrintWhenNotDown) {
    t_.Step();
    EXPECT_FALSE(InputUtility::GetKeyDown(engine::KeyCode::Q));
    // The message is part of the tested behaviour: asking for a key that isn't down, here Q,
    // returns false and also logs.
    EXPECT_TRUE(t_.Logged("false !!"));
}
