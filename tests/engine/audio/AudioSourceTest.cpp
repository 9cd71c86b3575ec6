/*
 * Checks playback state and timing of sources on the silent backend, where the clock moves only as
 * the tests step frames. The fixture starts one source that does not play on wake; Seconds turns a
 * span into whole frames, after which the tests compare time, isPlaying and oneShotCount. The
 * source's own clip and its one-shots are tracked separately, but pitch, Pause and Stop act on
 * both. The last tests build their own hosts, to cover scene data that plays at once or names a
 * bad path, and a source created while running.
 */
#include <gtest/gtest.h>

#include <string>

#include "TestHost.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioModule.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/time/Time.h"

namespace {

using engine::AudioClip;
using engine::AudioSource;

// One source on "Speaker" (music track of 4.8 s, not playing on wake) and a listener.
constexpr const char* kScene = R"({"objects": [
    {"name": "Ears", "components": [{"type": "AudioListener"}]},
    {"name": "Speaker", "components": [{"type": "AudioSource", "fields": {
        "clip": "music/bgm_e.wav", "playOnAwake": false, "volume": 0.8}}]}
]})";

class AudioPlayback : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(t.Start(kScene)); }
    static AudioSource* Speaker() { return engine::SceneObject::Find("Speaker")->GetComponent<AudioSource>(); }
    // Frames of 1/60 s of real time.
    void Seconds(float s) { t.Step(static_cast<int>(s * 60.0f + 0.5f)); }
    TestHost t;
};

TEST_F(AudioPlayback, TestsRunOnTheSilentBackendWithTheClipAuthoredByPath) {
    ASSERT_NE(engine::AudioModule::Current(), nullptr);
    EXPECT_TRUE(engine::AudioModule::Current()->silent());
    AudioSource* s = Speaker();
    ASSERT_TRUE(s->clip());
    EXPECT_EQ(s->clip()->path(), "music/bgm_e.wav");
    // Compares the handles themselves, so a second Load of the same path has to return the clip
    // the source already holds.
    EXPECT_EQ(s->clip(), AudioClip::Load("music/bgm_e.wav"));  // one clip per path
    EXPECT_FLOAT_EQ(s->volume(), 0.8f);
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioPlayback, PlayPauseUnPauseStopTrackTimeInRealTime) {
    AudioSource* s = Speaker();
    s->Play();
    EXPECT_TRUE(s->isPlaying());
    Seconds(1);
    EXPECT_NEAR(s->time(), 1.0f, 1e-3);

    s->Pause();
    EXPECT_FALSE(s->isPlaying());
    // Time passes while paused, but the position must stay at 1.0.
    Seconds(0.5f);
    EXPECT_NEAR(s->time(), 1.0f, 1e-3);

    s->UnPause();
    engine::Time::SetTimeScale(0);  // the game's pause does not hold sound
    Seconds(0.5f);
    // 1.0 before the pause plus 0.5 after it; the half second spent paused is not counted.
    EXPECT_NEAR(s->time(), 1.5f, 1e-3);
    engine::Time::SetTimeScale(1);

    s->Play();  // while playing: from the start
    EXPECT_NEAR(s->time(), 0.0f, 1e-6);
    Seconds(0.25f);
    s->Stop();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(s->time(), 0.0f);
    s->UnPause();  // nothing to resume after Stop
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioPlayback, PlaysFromAGivenTimeAndFromTheTimeSetWhileStopped) {
    AudioSource* s = Speaker();
    s->PlayFrom(2.0f);
    Seconds(0.5f);
    EXPECT_NEAR(s->time(), 2.5f, 1e-3);
    s->Stop();
    // Setting the time on a stopped source only stores the start position; the next Play begins
    // there and not at 0.
    s->SetTime(3.0f);
    EXPECT_FALSE(s->isPlaying());
    s->Play();
    EXPECT_NEAR(s->time(), 3.0f, 1e-6);
    s->SetTime(100.0f);  // seeking past the end lands on the end
    EXPECT_NEAR(s->time(), s->clip()->length(), 1e-4);
}

TEST_F(AudioPlayback, AClipEndsOnItsOwnUnlessLooping) {
    AudioSource* s = Speaker();
    const float len = s->clip()->length();
    // Starts 0.1 s before the end and runs for 0.2 s, so the clip has to end inside the span.
    s->PlayFrom(len - 0.1f);
    Seconds(0.2f);
    EXPECT_FALSE(s->isPlaying());

    s->SetLoop(true);
    s->PlayFrom(len - 0.1f);
    Seconds(0.2f);
    EXPECT_TRUE(s->isPlaying());
    // The overshoot is carried into the next round: len - 0.1 + 0.2 is 0.1 past the end, so
    // playback stands at 0.1 and not at 0.
    EXPECT_NEAR(s->time(), 0.1f, 2e-3);
}

TEST_F(AudioPlayback, PitchScalesProgressAndZeroHoldsItWithoutStopping) {
    AudioSource* s = Speaker();
    s->Play();
    s->SetPitch(0);
    Seconds(1);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_EQ(s->time(), 0.0f);
    // Position advances by pitch times elapsed time, so one second at pitch 2 moves it from 0 to
    // 2.0.
    s->SetPitch(2);
    Seconds(1);
    EXPECT_NEAR(s->time(), 2.0f, 1e-3);
    s->SetPitch(-1);  // no reverse playback: held like 0
    Seconds(0.5f);
    EXPECT_NEAR(s->time(), 2.0f, 1e-3);
}

TEST_F(AudioPlayback, OneShotsOverlapOnOneSourceBesideItsClip) {
    AudioSource* s = Speaker();
    auto blip = AudioClip::Load("sounds/se_003.wav");  // 0.3 s
    ASSERT_TRUE(blip);
    s->Play();
    s->PlayOneShot(blip);
    Seconds(0.1f);
    // Two more start when the first is 0.1 s in, so their ends are staggered by that much.
    s->PlayOneShot(blip);
    s->PlayOneShot(blip, 0.5f);
    EXPECT_EQ(s->oneShotCount(), 3);

    s->SetPitch(0);  // the publisher's sound pause holds one-shots too
    Seconds(1);
    EXPECT_EQ(s->oneShotCount(), 3);
    s->SetPitch(1);

    // The second spent at pitch 0 did not age them. The first is now at 0.1 + 0.25 = 0.35 s, past
    // its 0.3 s, while the later two are at 0.25 s; another 0.1 s ends those as well.
    Seconds(0.25f);  // the first has ended, the later two still sound
    EXPECT_EQ(s->oneShotCount(), 2);
    Seconds(0.1f);
    EXPECT_EQ(s->oneShotCount(), 0);
    EXPECT_TRUE(s->isPlaying());  // the source's own clip is untouched

    s->PlayOneShot(blip);
    // Pause keeps a one-shot in the count without letting it run out, whereas Stop below drops it.
    s->Pause();
    Seconds(1);
    EXPECT_EQ(s->oneShotCount(), 1);
    s->Stop();
    EXPECT_EQ(s->oneShotCount(), 0);
    // A null clip is ignored and adds nothing to the count.
    s->PlayOneShot(nullptr);
    EXPECT_EQ(s->oneShotCount(), 0);
}

TEST_F(AudioPlayback, ChangingTheClipStopsItAndADisabledSourceDoesNotPlay) {
    AudioSource* s = Speaker();
    s->Play();
    s->SetClip(AudioClip::Load("music/bgm_d.wav"));
    EXPECT_FALSE(s->isPlaying());
    s->Play();
    // Disabling ends playback, and later Play and PlayOneShot calls have no effect while the
    // source stays disabled.
    s->SetEnabled(false);
    EXPECT_FALSE(s->isPlaying());
    s->Play();
    s->PlayOneShot(AudioClip::Load("sounds/se_000.wav"));
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(s->oneShotCount(), 0);
}

TEST(AudioSourceData, PlayOnAwakeStartsOnEnableAndABadPathIsNullWithAWarning) {
    TestHost t;
    // Auto leaves playOnAwake out, so its playing state shows that the default is on. The other
    // two clips fail to load, yet the scene still starts and their sources hold a null clip.
    ASSERT_TRUE(t.Start(R"({"objects": [
        {"name": "Auto", "components": [{"type": "AudioSource", "fields": {"clip": "music/bgm_title.wav", "loop": true}}]},
        {"name": "Lost", "components": [{"type": "AudioSource", "fields": {"clip": "sounds/nothing_here.wav"}}]},
        {"name": "Sneaky", "components": [{"type": "AudioSource", "fields": {"clip": "../../etc/passwd"}}]}
    ]})"));
    auto* autoSrc = engine::SceneObject::Find("Auto")->GetComponent<AudioSource>();
    EXPECT_TRUE(autoSrc->isPlaying());
    EXPECT_TRUE(autoSrc->loop());
    EXPECT_FALSE(engine::SceneObject::Find("Lost")->GetComponent<AudioSource>()->clip());
    EXPECT_FALSE(engine::SceneObject::Find("Sneaky")->GetComponent<AudioSource>()->clip());
    EXPECT_TRUE(t.Logged("sounds/nothing_here.wav"));
    EXPECT_TRUE(t.Logged("must be relative to the asset folders"));
}

TEST(AudioSourceData, ASourceAddedAtRunTimeIsAdvancedByTheModule) {
    TestHost t;
    ASSERT_TRUE(t.StartEmpty());
    // Created after the host has started, so the module must pick up sources that were not in the
    // scene.
    auto* o = engine::SceneObject::Create("Car");
    auto* s = o->AddComponent<AudioSource>();
    s->SetClip(AudioClip::Load("sounds/car_accel_low.wav"));
    s->SetLoop(true);
    s->PlayFrom(0.5f);
    // 30 frames of 1/60 s add 0.5 to the starting 0.5, which is exactly the clip's length and so
    // wraps to 0.
    t.Step(30);
    EXPECT_NEAR(s->time(), 0.0f, 2e-3);  // a one-second loop wrapped
    // Removal waits for the end of a frame, so one more step takes the playing source away while
    // the host still runs.
    engine::Destroy(o);
    t.Step();
}

}  // namespace
