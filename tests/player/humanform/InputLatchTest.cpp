#include <gtest/gtest.h>

#include <string_view>

#include "TestHost.h"
#include "engine/core/SceneObject.h"
#include "engine/time/Time.h"
#include "player/humanform/tpPlayerInput.h"

namespace {
bool held = false;
double clock = 0;
bool Held(std::string_view) {
    return held;
}
double Clock() {
    return clock;
}

// One physics step of 0.02 s: the clock moves, then the frame's latch update runs.
class Latch : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(t_.StartEmpty());
        input_ = engine::SceneObject::Create("Figure")->AddComponent<tpPlayerInput>();
        input_->isHeld = &Held;
        input_->physicsClock = &Clock;
        held = false;
        clock = 0;
        input_->UpdateMe();
    }
    void Step() {
        clock += engine::Time::fixedDeltaTime();
        input_->UpdateMe();
    }
    TestHost t_;
    tpPlayerInput* input_ = nullptr;
};
}  // namespace

TEST_F(Latch, ATapIsSeenByEveryAskerInItsWindowThenNotAgain) {
    held = true;
    EXPECT_TRUE(input_->GetButtonDown("Fire3"));
    held = false;                                 // let go before the next step
    EXPECT_TRUE(input_->GetButtonDown("Fire3"));  // a second asker in the same window
    Step();
    EXPECT_TRUE(input_->GetButtonDown("Fire3"));  // the window lasts two steps
    Step();
    EXPECT_FALSE(input_->GetButtonDown("Fire3"));
    EXPECT_TRUE(input_->m_ButtonsUp.empty());
}

TEST_F(Latch, HoldingReportsOnePressAndAReleaseArmsTheNext) {
    held = true;
    int presses = 0;
    for (int i = 0; i < 20; ++i) {
        presses += input_->GetButtonDown("Fire3") ? 1 : 0;
        Step();
    }
    EXPECT_EQ(presses, 2);  // one press, seen on the two steps of its window
    held = false;
    Step();
    held = true;
    EXPECT_TRUE(input_->GetButtonDown("Fire3"));
    // Not held and never asked: nothing.
    held = false;
    EXPECT_FALSE(input_->GetButtonDown("Jump"));
}
