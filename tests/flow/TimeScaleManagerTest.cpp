#include <gtest/gtest.h>

#include "TestHost.h"
#include "engine/input/Input.h"
#include "engine/input/InputModule.h"
#include "engine/time/Time.h"
#include "flow/TimeScaleManager.h"

// Without a deer, input router or touch buttons the rest of each change still happens: the
// scale, the pad's motors, the "no deer" print. The last call wins; nothing is counted, and a
// repeated call still runs every step.
TEST(TimeScaleManager, PauseAndResumeWithoutDeer) {
    TestHost t;
    ASSERT_TRUE(t.StartEmpty());
    t.host().GetModule<engine::InputModule>()->SetScript(
        {{1, engine::InputEvent::Device::Pad, "a", 1, 0, 0, 0}, {2, engine::InputEvent::Device::Pad, "a", 0, 0, 0, 0}});
    t.Step(2);
    engine::Input::SetPadRumble(0, 1, 1, 5);
    ASSERT_GT(engine::Input::PadRumble(0), 0);

    TimeScaleManager::ToZero();
    EXPECT_EQ(TimeScaleManager::TimeScale(), 0);
    EXPECT_EQ(engine::Input::PadRumble(0), 0);
    EXPECT_TRUE(t.Logged("ないzero！！"));

    engine::Input::SetPadRumble(0, 1, 1, 5);
    TimeScaleManager::ToZero();  // a second pause-owner
    EXPECT_EQ(engine::Input::PadRumble(0), 0);
    TimeScaleManager::ToOne();  // one of them closes: running again
    EXPECT_EQ(TimeScaleManager::TimeScale(), 1);
    EXPECT_TRUE(t.Logged("ないone！！"));

    engine::Input::SetPadRumble(0, 1, 1, 5);
    TimeScaleManager::ToOne();  // already running: the steps still run
    EXPECT_EQ(TimeScaleManager::TimeScale(), 1);
    EXPECT_EQ(engine::Input::PadRumble(0), 0);
}
