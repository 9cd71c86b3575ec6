// The city clock: its "HH:MM" text, schedules once per game day, jumps that fire nothing, and
// minutes kept over long play.
#include <gtest/gtest.h>

#include "TestHost.h"
#include "flow/TimeManager.h"

namespace {

const char* kClock = R"({"objects": [
    {"name": "UpdateManager", "components": [{"type": "UpdateManager"}]},
    {"name": "Clock", "components": [{"type": "TimeManager", "fields": {
        "initialHour": 8,
        "scheduler": [{"name": "Bell", "hour": 9, "minute": 0},
                      {"name": "Lunch", "hour": 12, "minute": 0},
                      {"name": "Echo", "hour": 9, "minute": 0}]}}]}]})";

class Clock : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(t.Start(kClock));
        t.Step();
        clock = TimeManager::Instance();
        ASSERT_NE(clock, nullptr);
        for (const char* name : {"Bell", "Lunch"})
            for (Schedule& s : clock->scheduler)
                if (s.name == name) s.callMethod.AddListener([this, name] { fired.push_back(name); });
    }
    TestHost t;
    TimeManager* clock = nullptr;
    std::vector<std::string> fired;
};

TEST_F(Clock, NinetyRealSecondsFromEightShowNineThirty) {
    t.Step(360, 0.25f);
    EXPECT_EQ(clock->currentTimeText, "09:30");
    EXPECT_EQ(TimeManager::Hour(), 9);
    EXPECT_EQ(TimeManager::Minute(), 30);
}

TEST_F(Clock, AScheduleFiresOncePerGameDayAtItsMinute) {
    TimeManager::ChangeTime(8, 59);
    t.Step(70);  // past 09:00
    EXPECT_EQ(fired, (std::vector<std::string>{"Bell"}));
    t.Step(70);
    EXPECT_EQ(fired.size(), 1u) << "once a day";
    clock->counter = 86400 + 8 * 3600 + 59 * 60;  // the next day, 08:59
    t.Step(2);
    EXPECT_EQ(clock->currentTimeText, "08:59");
    t.Step(70);
    EXPECT_EQ(fired, (std::vector<std::string>{"Bell", "Bell"}));
    EXPECT_GT(TimeManager::DayProgress(), 100) << "the day progress goes on past midnight";
}

TEST_F(Clock, ChangeTimeJumpsWithoutFiringWhatItSkips) {
    TimeManager::ChangeTime(9, 15);
    t.Step(2);
    fired.clear();
    TimeManager::ChangeTime(20, 0);
    t.Step(2);
    EXPECT_EQ(clock->currentTimeText, "20:00");
    EXPECT_TRUE(fired.empty()) << "Lunch at 12:00 lies in the jump";
}

TEST_F(Clock, TwoSchedulesAtOneMinuteKeepTheFirst) {
    EXPECT_EQ(clock->scheduleDict.size(), 2u);
    ASSERT_TRUE(clock->scheduleDict.contains(9 * 60));
    EXPECT_EQ(clock->scheduleDict.at(9 * 60)->name, "Bell");
    EXPECT_TRUE(t.Logged("\"Echo\" shares its minute with \"Bell\""));
}

TEST_F(Clock, SettersKeepTheOtherHalf) {
    TimeManager::ChangeTime(10, 20);
    TimeManager::Hour(14);
    EXPECT_EQ(TimeManager::Hour(), 14);
    EXPECT_EQ(TimeManager::Minute(), 20);
    TimeManager::Minute(5);
    EXPECT_EQ(TimeManager::Hour(), 14);
    EXPECT_EQ(TimeManager::Minute(), 5);
}

// Weeks of game time into a run (a few hours of play), frames that are not a whole game second
// still add up: a float counter would round each one to its quarter-second steps.
TEST_F(Clock, LongPlayKeepsItsMinutes) {
    clock->counter = 25 * 86400.0 + 8 * 3600;
    const double start = clock->counter;
    const float frame = 0.0173f;  // about 58 frames a second
    t.Step(3000, frame);
    EXPECT_NEAR(clock->counter - start, 3000 * frame * 60.0, 1.0);
}

TEST(ClockMissing, StaticsAnswerNothingAndChangeTimeDoesNothing) {
    TestHost t;
    ASSERT_TRUE(t.StartEmpty());
    TimeManager::ChangeTime(12, 0);
    EXPECT_EQ(TimeManager::Instance(), nullptr);
    EXPECT_EQ(TimeManager::Hour(), 0);
    EXPECT_EQ(TimeManager::DayProgress(), 0);
}

}  // namespace
