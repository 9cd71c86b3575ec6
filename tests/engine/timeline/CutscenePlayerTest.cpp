// The cut-scene player: real-time clock, activation and move tracks, signals once when passed,
// SetTime without signals, and one stopped notice per play.
#include <gtest/gtest.h>

#include "TestHost.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/time/Time.h"
#include "engine/timeline/CutscenePlayer.h"

namespace {

const char* kScene = R"({"objects": [
    {"name": "Sign", "active": false},
    {"name": "Cam"},
    {"name": "Player", "components": [{"type": "CutscenePlayer", "fields": {
        "duration": 2,
        "activations": [{"target": "/Sign", "start": 0.5, "end": 1.5}],
        "moves": [{"target": "/Cam", "start": 0, "end": 1, "from": [0, 0, 0], "to": [0, 0, 10]}],
        "signals": [{"time": 1.0}]}}]}]})";

class Cutscene : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(t.Start(kScene));
        player = engine::FindFirstObjectOfType<engine::CutscenePlayer>();
        ASSERT_NE(player, nullptr);
        player->signals[0].events.AddListener([this] { ++signals; });
        player->stopped.Subscribe([this](engine::CutscenePlayer&) { ++stops; });
        cam = engine::SceneObject::Find("Cam")->transform();
    }
    bool SignShown() const { return player->activations[0].target->activeSelf(); }
    TestHost t;
    engine::CutscenePlayer* player = nullptr;
    engine::Transform* cam = nullptr;
    int signals = 0, stops = 0;
};

TEST_F(Cutscene, PlaysItsTracksInRealTimeWhilePaused) {
    engine::Time::SetTimeScale(0);
    player->Play();
    t.Step(30, 0.02f);  // 0.6 s
    EXPECT_TRUE(SignShown());
    EXPECT_GT(cam->localPosition().z, 0);
    t.Step(25, 0.02f);  // 1.1 s
    EXPECT_EQ(signals, 1);
    EXPECT_NEAR(cam->localPosition().z, 10, 1e-4);
    t.Step(30, 0.02f);  // 1.7 s
    EXPECT_FALSE(SignShown());
    EXPECT_TRUE(player->isPlaying());
    t.Step(20, 0.02f);  // past 2 s
    EXPECT_FALSE(player->isPlaying());
    EXPECT_EQ(stops, 1);
    EXPECT_EQ(signals, 1);
    t.Step(10, 0.02f);
    EXPECT_EQ(stops, 1) << "one notice per play";
    engine::Time::SetTimeScale(1);
}

TEST_F(Cutscene, SetTimeJumpsWithoutSignalsAndStopNotifiesOnce) {
    player->Play();
    player->SetTime(1.9);
    EXPECT_EQ(signals, 0);
    EXPECT_FALSE(SignShown());
    EXPECT_NEAR(cam->localPosition().z, 10, 1e-4);
    player->Stop();
    player->Stop();
    EXPECT_EQ(stops, 1);
    t.Step(10);
    EXPECT_EQ(signals, 0) << "a stopped player stays still";
}

}  // namespace
