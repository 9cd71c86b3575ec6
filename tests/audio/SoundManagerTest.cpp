/*
 * Checks effects, mixer levels and listener volume through the static SoundManager calls. The
 * fixture runs the build's scenes with the startup hooks, which supply the manager; the tests then
 * read results back from the mixer, the two shared one-shot sources or the log. Plays and volume
 * changes are checked at once, while pauses and scene loads are checked after a stepped frame. One
 * test starts without the hooks, so that no manager exists.
 */
#include "audio/SoundManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "TestHost.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/SceneObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/time/Time.h"

namespace {

using engine::AudioMixer;

// The real manager container (sound manager, its two sources, the effect data) over the build's scenes.
class SoundEffects : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(t.StartFromBuildList());
        t.Step();
        ASSERT_NE(SoundManager::Instance(), nullptr);
    }
    void TearDown() override { engine::Time::SetTimeScale(1); }
    static float Level(const char* group) {
        // Starts at a level no test expects, so a failed read cannot pass for a real one.
        float db = 99;
        EXPECT_TRUE(SoundManager::Instance()->audioMixer->GetFloat(group, db));
        return db;
    }
    static engine::AudioSource& Normal() { return *SoundManager::Instance()->pool_OneShot; }
    static engine::AudioSource& Soft() { return *SoundManager::Instance()->pool_OneShot_Soft; }
    TestHost t{TestHost::WithStartupHooks()};
};

TEST_F(SoundEffects, VolumeChangeMapsLinearSettingsToMixerLevels) {
    struct Case {
        const char* group;
        float volume;
        float db;
    } cases[] = {
        {"SE", 0.05f, -80},  // -19 dB is below the audible floor
        {"SE", 0.1f, -18},   // exactly at the floor: kept
        {"SE", 1, 0},
        {"SE", 0, -80},
        {"BGM", 1, 0},
        {"Master", 0.5f, -10},
        // Fed from the save file: out-of-range values are clamped first.
        {"SE", 3, 0},
        {"SE", -2, -80},
        {"SE", std::numeric_limits<float>::quiet_NaN(), -80},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.group) + " " + std::to_string(c.volume));
        SoundManager::VolumeChange(c.group, c.volume);
        EXPECT_NEAR(Level(c.group), c.db, 1e-4);
    }
}

// BGM comes second and maps to 0 dB, so a Volume that kept the last group of whatever name would
// read 0 instead of -10.
TEST_F(SoundEffects, OnlyTheSEGroupIsRemembered) {
    SoundManager::VolumeChange("SE", 0.5f);
    SoundManager::VolumeChange("BGM", 1);
    EXPECT_FLOAT_EQ(SoundManager::Instance()->Volume, -10);
}

TEST_F(SoundEffects, PauseSilencesEffectsOnlyAndRestoresTheStoredLevel) {
    SoundManager::VolumeChange("SE", 0.5f);
    SoundManager::VolumeChange("BGM", 0.8f);
    engine::Time::SetTimeScale(0);
    t.Step();
    EXPECT_FLOAT_EQ(Level("SE"), -80);
    EXPECT_FLOAT_EQ(Level("BGM"), -4);  // music goes on while paused

    // Set only on a change of the time scale, not every frame.
    SoundManager::Instance()->audioMixer->SetFloat("SE", -7);
    t.Step(3);
    EXPECT_FLOAT_EQ(Level("SE"), -7);

    engine::Time::SetTimeScale(1);
    t.Step();
    // -10 comes from the remembered Volume; the mixer itself held -7 until now.
    EXPECT_FLOAT_EQ(Level("SE"), -10);
    engine::Time::SetTimeScale(0.5f);  // slow motion is not a pause
    t.Step();
    EXPECT_FLOAT_EQ(Level("SE"), -10);
}

// No frame is stepped between the plays and the counts, so a short clip cannot finish before it is
// counted.
TEST_F(SoundEffects, EffectsPlayByIdAsOverlappingOneShotsOnTheSharedSources) {
    SoundManager::PlaySound(3, 2.0f, {10, 0, 0});
    SoundManager::PlaySound_PitchRandom(4, 0.3f);
    EXPECT_EQ(Normal().oneShotCount(), 2);
    EXPECT_FLOAT_EQ(Normal().pitch(), 1);  // pitch arguments do not reach the shared source
    SoundManager::PlaySound_Soft(13);
    SoundManager::PlaySound_PitchRandom_Soft(13, 0.2f);
    EXPECT_EQ(Soft().oneShotCount(), 2);
    EXPECT_LT(Soft().volume(), Normal().volume());
    EXPECT_EQ(SoundManager::SoundClip(3)->path(), "sounds/se_003.wav");
    EXPECT_EQ(Normal().outputAudioMixerGroup()->name(), "SE");
}

TEST_F(SoundEffects, AnIdOutsideTheListOrAMissingClipPlaysNothing) {
    for (int id : {-1, -1000, 64, 999}) {
        SCOPED_TRACE(id);
        SoundManager::PlaySound(id);
        SoundManager::PlaySound_Soft(id);
        EXPECT_EQ(SoundManager::SoundClip(id), nullptr);
    }
    // A typed null picks the clip overload rather than the id one.
    SoundManager::PlaySound(engine::AudioClipPtr{});
    SoundManager::PlaySound_OneShot_Soft(nullptr);
    EXPECT_EQ(Normal().oneShotCount(), 0);
    EXPECT_EQ(Soft().oneShotCount(), 0);
}

TEST_F(SoundEffects, SetAudioMixerRoutesASourceToTheEffectsGroup) {
    auto* source = engine::SceneObject::Create("Saw")->AddComponent<engine::AudioSource>();
    SoundManager::SetAudioMixer(source);
    ASSERT_TRUE(source->outputAudioMixerGroup());
    EXPECT_EQ(source->outputAudioMixerGroup(), SoundManager::Instance()->audioMixer_SE);
    EXPECT_EQ(source->outputAudioMixerGroup()->name(), "SE");
}

// Muting is immediate, an additive load must leave it in place, and the single load lifts it. The
// log is cleared first so that loads during SetUp do not enter the count.
TEST_F(SoundEffects, TheListenerIsSilentFromTheRequestUntilTheSingleSceneHasLoaded) {
    ASSERT_FLOAT_EQ(engine::AudioListener::volume(), 1);
    t.ClearLog();
    SoundManager::SceneLoadStart();
    EXPECT_TRUE(t.Logged("SceneLoadStart"));
    EXPECT_FLOAT_EQ(engine::AudioListener::volume(), 0);

    engine::SceneManager::LoadScene("Load Scene", engine::LoadSceneMode::Additive);
    t.Step();
    EXPECT_TRUE(t.Logged("SceneLoaded Additive"));
    EXPECT_FLOAT_EQ(engine::AudioListener::volume(), 0);

    engine::SceneManager::LoadScene("City");
    t.Step();
    EXPECT_TRUE(t.Logged("SceneLoaded Single"));
    EXPECT_FLOAT_EQ(engine::AudioListener::volume(), 1);
    EXPECT_EQ(t.CountLogged("SceneLoaded Single"), 1);
}

// A scene without a sound manager: the calls play nothing and route nothing.
TEST(SoundManagerMissing, NothingPlaysAndNoSourceIsRerouted) {
    // Started without the hooks, so there is no manager and each call has to cope with a null
    // instance.
    TestHost t;
    ASSERT_TRUE(t.StartEmpty());
    auto* source = engine::SceneObject::Create("Saw")->AddComponent<engine::AudioSource>();
    SoundManager::PlaySound(0);
    SoundManager::PlaySound_Soft(0);
    SoundManager::VolumeChange("SE", 0.5f);
    SoundManager::SetAudioMixer(source);
    SoundManager::SetAudioMixer(nullptr);
    t.Step();
    EXPECT_EQ(SoundManager::Instance(), nullptr);
    EXPECT_FALSE(source->outputAudioMixerGroup());
    EXPECT_EQ(source->oneShotCount(), 0);
}

}  // namespace

namespace {

TEST_F(SoundEffects, StateBehaviourPlaysItsSoundWhenTheStateIsEntered) {
    auto* animator = engine::SceneObject::Create("Rig")->AddComponent<engine::Animator>();
    animator->SetController("anim/SoundOnEnter.json");
    t.Step(2);
    // Earlier frames may already have played something, so the test compares with this count and
    // not with 0.
    const int before = Normal().oneShotCount();
    animator->SetTrigger("Go");
    t.Step(2);
    EXPECT_EQ(Normal().oneShotCount(), before + 1);
}

}  // namespace
