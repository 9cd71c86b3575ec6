// The cut-scene player: real-time clock, activation and move tracks, signals once when passed,
// SetTime without signals, and one stopped notice per play; tracks read from a JSON file with
// animation and time-control clips; unsubscribing from the stopped notice.
#include <gtest/gtest.h>

#include "TestHost.h"
#include "engine/anim/Animator.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/time/Time.h"
#include "engine/timeline/CutscenePlayer.h"
#include "flow/TimelineParts.h"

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
    // The handlers count into fixture members, so a test reads how many signals and stop notices
    // came since the scene loaded. Indexing signals[0] relies on the single signal entry in the
    // scene text.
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
    // At 0.6 s the sign's span has begun and the camera is part of the way along its move.
    t.Step(30, 0.02f);  // 0.6 s
    EXPECT_TRUE(SignShown());
    EXPECT_GT(cam->localPosition().z, 0);
    // After 55 frames the clock is just past 1 s, so the signal has fired and the camera holds its
    // end position.
    t.Step(25, 0.02f);  // 1.1 s
    EXPECT_EQ(signals, 1);
    EXPECT_NEAR(cam->localPosition().z, 10, 1e-4);
    // At 1.7 s the sign's span is over, but the player keeps running until its duration of 2 s.
    t.Step(30, 0.02f);  // 1.7 s
    EXPECT_FALSE(SignShown());
    EXPECT_TRUE(player->isPlaying());
    // 105 frames of 0.02 s make 2.1 s, which leaves a few frames of margin over rounding in the
    // summed time.
    t.Step(20, 0.02f);  // past 2 s
    EXPECT_FALSE(player->isPlaying());
    EXPECT_EQ(stops, 1);
    EXPECT_EQ(signals, 1);
    t.Step(10, 0.02f);
    EXPECT_EQ(stops, 1) << "one notice per play";
    // The time scale is set through a static call rather than on the player, so the test puts it
    // back to 1.
    engine::Time::SetTimeScale(1);
}

TEST_F(Cutscene, SetTimeJumpsWithoutSignalsAndStopNotifiesOnce) {
    player->Play();
    // The jump passes the signal at 1 s, the sign's end at 1.5 s and the camera's end at 1 s. The
    // tracks take their state at the new time at once, with no step, while the signal stays
    // silent.
    player->SetTime(1.9);
    EXPECT_EQ(signals, 0);
    EXPECT_FALSE(SignShown());
    EXPECT_NEAR(cam->localPosition().z, 10, 1e-4);
    player->Stop();
    // The second call finds the player already stopped and must not send another notice.
    player->Stop();
    EXPECT_EQ(stops, 1);
    t.Step(10);
    EXPECT_EQ(signals, 0) << "a stopped player stays still";
}

// The file's paths start at the player's object ("Sign", "Mover") or at a root ("/Banner").
const char* kFileScene = R"({"objects": [
    {"name": "Banner", "components": [{"type": "Animator", "fields": {"controller": "anim/ExtinctionBanner.json"}}],
     "children": [{"name": "Band"}]},
    {"name": "Player", "components": [{"type": "CutscenePlayer", "fields": {
        "asset": "timelines/TestTracks.json", "duration": 9,
        "moves": [{"target": "Mover", "start": 0, "end": 1, "from": [5, 5, 5], "to": [6, 6, 6]}]}}],
     "children": [
        {"name": "Sign", "active": false},
        {"name": "Mover", "components": [{"type": "SampleTimeControl", "fields": {
            "tweenTarget": {"ToMovePosision": [0, 0, 4], "ToMoveDuration": 1, "EasingType": 1}}}]}]}]})";

TEST(CutsceneFile, ReplacesTheScenesTracksAndDrivesAnimatorsAndTimeControls) {
    TestHost t;
    ASSERT_TRUE(t.Start(kFileScene));
    auto* player = engine::FindFirstObjectOfType<engine::CutscenePlayer>();
    ASSERT_NE(player, nullptr);
    // The scene gives 9 and a move track of its own, values that differ from the file's, so these
    // checks show which source won.
    EXPECT_EQ(player->Duration(), 2) << "the file's duration";
    EXPECT_TRUE(player->moves.empty()) << "the file's tracks stand in for the scene's";
    ASSERT_EQ(player->controls.size(), 1u);
    auto* mover = engine::FindFirstObjectOfType<SampleTimeControl>();
    ASSERT_NE(mover, nullptr);
    mover->SetupAction();  // built as the editor would
    engine::SceneObject* band = engine::SceneObject::Find("Band");
    ASSERT_NE(band, nullptr);
    auto* animator = engine::FindFirstObjectOfType<engine::Animator>();

    engine::Time::SetTimeScale(0);
    player->Play();
    t.Step(40, 0.02f);  // 0.8 s
    EXPECT_TRUE(player->activations[0].target->activeSelf());
    EXPECT_TRUE(animator->GetCurrentStateInfo(0).IsName("Show"));
    EXPECT_NEAR(animator->GetCurrentStateInfo(0).normalizedTime, 0.4f, 0.02f);
    EXPECT_NEAR(mover->transform()->localPosition().z, 0, 1e-4) << "before its clip the sequence waits";
    // 75 frames of 0.02 s bring the clock to 1.5 s. The mover's target is 4 along z, so 2 is half
    // of its path.
    t.Step(35, 0.02f);  // 1.5 s
    EXPECT_FALSE(band->activeSelf()) << "the signal at 1 s";
    EXPECT_NEAR(mover->transform()->localPosition().z, 2, 0.1f) << "half-way through the clip";
    // Seeking back to 0.2 s leaves the clip, yet the mover is not rewound: it keeps the position
    // the clip last gave it.
    player->SetTime(0.2);
    EXPECT_NEAR(mover->transform()->localPosition().z, 2, 0.1f) << "left where it was when the clip ended";
    engine::Time::SetTimeScale(1);
}

TEST(CutsceneFile, AMissingFileIsReportedAndTheSceneTracksStay) {
    TestHost t;
    ASSERT_TRUE(t.Start(R"({"objects": [{"name": "P", "components": [{"type": "CutscenePlayer", "fields": {
        "asset": "timelines/Nothing.json", "duration": 3}}]}]})"));
    auto* player = engine::FindFirstObjectOfType<engine::CutscenePlayer>();
    // With no file to read, the duration of 3 from the scene text still applies.
    EXPECT_EQ(player->Duration(), 3);
    EXPECT_TRUE(t.Logged("cut-scene timelines/Nothing.json"));
}

TEST_F(Cutscene, AnUnsubscribedHandlerHearsNoStop) {
    int heard = 0;
    const int token = player->stopped.Subscribe([&](engine::CutscenePlayer&) { ++heard; });
    player->Play();
    // Unsubscribing while the player runs is enough to miss the stop. The token removes just the
    // handler it was returned for, so the fixture's own handler still counts one stop.
    player->stopped.Unsubscribe(token);
    player->Stop();
    EXPECT_EQ(heard, 0);
    EXPECT_EQ(stops, 1);
}

}  // namespace
