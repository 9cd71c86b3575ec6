/*
 * Drives the static music calls on a host that steps frames, and judges them by the AudioSource
 * beside the manager: its clip path, play state, position and volume. The Music fixture starts a
 * small inline scene for each test and turns seconds into frames, so that playback and fades
 * advance. Two further tests build their own host, one without a music manager and one that loads
 * the Title and City scenes.
 */
#include "audio/BGMManager.h"

#include <gtest/gtest.h>

#include "TestHost.h"
#include "audio/SoundManager.h"
#include "engine/core/SceneObject.h"
#include "engine/time/Time.h"
#include "flow/EraManager.h"
#include "flow/ThrillManager.h"
#include "population/EnemyManager.h"

namespace {

using engine::AudioClip;

// A fadeTime of 1 makes a volume fade last one second, and 0.6 is the authored volume the fade
// tests compare with. With playOnAwake off, nothing sounds until a test asks for a track.
constexpr const char* kScene = R"({"objects": [
    {"name": "EraManager", "components": [{"type": "EraManager"}]},
    {"name": "BGMManager", "components": [
        {"type": "BGMManager", "fields": {"fadeTime": 1, "BGM_Normal": "music/bgm_e.wav"}},
        {"type": "AudioSource", "fields": {"playOnAwake": false, "loop": true, "volume": 0.6}}]}
]})";

// The real effect data (through the manager container) and a scene with a music manager.
class Music : public ::testing::Test {
protected:
    // A failed ASSERT here makes gtest skip the test body, so the helpers below can dereference
    // the music source without a check.
    void SetUp() override {
        ASSERT_TRUE(t.Start(kScene));
        t.Step();
        ASSERT_NE(BGMManager::Instance(), nullptr);
        ASSERT_NE(BGMManager::BGMAudioSource(), nullptr);
    }
    // Time scale is set through a static call, not per host; left at 0 it could freeze the fades
    // of the next test.
    void TearDown() override { engine::Time::SetTimeScale(1); }
    static engine::AudioSource& Source() { return *BGMManager::BGMAudioSource(); }
    static std::string Playing() {
        const auto& clip = Source().clip();
        return clip ? clip->path() : "";
    }
    // 60 frames make a second. Adding 0.5 before the cast rounds to the nearest frame: 1.1 s gives
    // 66.5, cut to 66.
    void Seconds(float s) { t.Step(static_cast<int>(s * 60.0f + 0.5f)); }
    TestHost t{TestHost::WithStartupHooks()};
};

// The order of the rows matters: S leaves the clip as it was, so it must come straight after A to
// expect bgm_a.
TEST_F(Music, EachLevelPlaysItsTrackAndSKeepsThePreviousOne) {
    struct Case {
        DisasterLevel level;
        const char* track;
    } cases[] = {
        {DisasterLevel::D, "music/bgm_d.wav"}, {DisasterLevel::C, "music/bgm_c.wav"},
        {DisasterLevel::B, "music/bgm_b.wav"}, {DisasterLevel::A, "music/bgm_a.wav"},
        {DisasterLevel::S, "music/bgm_a.wav"}, {DisasterLevel::E, "music/bgm_e.wav"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.level));
        BGMManager::PlayBGM(c.level);
        EXPECT_EQ(Playing(), c.track);
        EXPECT_TRUE(Source().isPlaying());
    }
}

TEST_F(Music, PlayingTheTrackAlreadyPlayingChangesNothing) {
    int changes = 0;
    BGMManager::Instance()->BGMChanged += [&] { ++changes; };
    BGMManager::PlayBGM(DisasterLevel::D);
    Seconds(1);
    float at = Source().time();
    // The position must be well past 0, or the check below could not tell an untouched track from
    // a restarted one.
    ASSERT_GT(at, 0.5f);
    BGMManager::PlayBGM(DisasterLevel::D);
    BGMManager::PlayBGM(Source().clip());
    EXPECT_FLOAT_EQ(Source().time(), at);
    EXPECT_EQ(changes, 1);

    // Paused is not playing: the same track starts again from 0.
    BGMManager::StopBGM();
    BGMManager::PlayBGM(DisasterLevel::D);
    EXPECT_TRUE(Source().isPlaying());
    EXPECT_FLOAT_EQ(Source().time(), 0);
    EXPECT_EQ(changes, 2);
}

TEST_F(Music, StopAndResumeContinueWhereThePauseWas) {
    BGMManager::PlayBGM(DisasterLevel::C);
    Seconds(1);
    BGMManager::StopBGM();
    // Read after the stop, so the second that passes next must not move the position.
    float at = Source().time();
    Seconds(1);
    EXPECT_FALSE(Source().isPlaying());
    BGMManager::ResumeBGM();
    EXPECT_TRUE(Source().isPlaying());
    EXPECT_FLOAT_EQ(Source().time(), at);
    EXPECT_EQ(Playing(), "music/bgm_c.wav");
}

TEST_F(Music, TheNormalTrackFollowsTheEraAndTheJukebox) {
    BGMManager::InitBGM_Normal();
    EXPECT_EQ(BGMManager::Instance()->BGM_Normal->path(), "music/bgm_e.wav");
    EraManager::SetCurrentEra(EraType::Future);
    BGMManager::InitBGM_Normal();
    BGMManager::PlayBGM(DisasterLevel::E);
    EXPECT_EQ(Playing(), "music/bgm_era_future.wav");

    EraManager::SetCurrentEra(EraType::Normal);
    // Level C is playing when the jukebox starts, yet StopJuke ends on the normal track and not on
    // C. The era is Normal again by then, hence bgm_e and not the future track.
    BGMManager::PlayBGM(DisasterLevel::C);
    BGMManager::PlayJuke();
    EXPECT_EQ(Playing(), "music/bgm_juke.wav");
    BGMManager::PlayBGM(DisasterLevel::E);  // level E now means the jukebox
    EXPECT_EQ(Playing(), "music/bgm_juke.wav");
    BGMManager::StopJuke();
    EXPECT_EQ(Playing(), "music/bgm_e.wav");
}

TEST_F(Music, NamedTracks) {
    struct Case {
        void (*play)();
        const char* track;
    } cases[] = {
        {BGMManager::PlayBGM_WARP, "music/bgm_warp.wav"},       {BGMManager::PlayBGM_Title, "music/bgm_title.wav"},
        {BGMManager::PlayBGM_KOALA, "music/bgm_boss_koala.wav"}, {BGMManager::PlayBGM_BossDog, "music/bgm_boss_dog.wav"},
        {BGMManager::PlayBGM_BossDeer, "music/bgm_boss_deer.wav"},
    };
    for (const Case& c : cases) {
        c.play();
        EXPECT_EQ(Playing(), c.track);
    }
}

TEST_F(Music, OnlyTheOtherTracksAreLoweredAndTheyFadeInScaledTime) {
    BGMManager& m = *BGMManager::Instance();
    BGMManager::PlayBGM(DisasterLevel::C);
    EXPECT_FLOAT_EQ(Source().volume(), 0.6f);
    m.ChangeBGMVolume_Silent();
    Seconds(0.5f);
    EXPECT_GT(Source().volume(), 0.05f);
    EXPECT_LT(Source().volume(), 0.55f);
    engine::Time::SetTimeScale(0);  // the fade waits while paused
    float held = Source().volume();
    Seconds(1);
    EXPECT_FLOAT_EQ(Source().volume(), held);
    engine::Time::SetTimeScale(1);
    // With the 0.5 s before the pause this makes 1.1 s of scaled time, just over the fade's
    // length; the paused second does not count.
    Seconds(0.6f);
    EXPECT_NEAR(Source().volume(), BGMManager::audioVolumeSilent, 1e-4);
    m.ChangeBGMVolume_Original();
    Seconds(1.1f);
    EXPECT_NEAR(Source().volume(), 0.6f, 1e-4);

    // The calm and boss tracks stay at the authored volume whatever is asked.
    for (auto play : {+[] { BGMManager::PlayBGM(DisasterLevel::E); }, &BGMManager::PlayBGM_KOALA,
                      &BGMManager::PlayBGM_BossDog, &BGMManager::PlayBGM_BossDeer}) {
        play();
        EXPECT_TRUE(m.IsOriginalVolume());
        m.ChangeBGMVolume_Silent();
        // Longer than a full fade, so one that had started would show.
        Seconds(1.1f);
        EXPECT_FLOAT_EQ(Source().volume(), 0.6f);
    }
}

TEST_F(Music, ANewTrackCancelsAFadeStillRunning) {
    BGMManager::PlayBGM(DisasterLevel::C);
    BGMManager::Instance()->ChangeBGMVolume_Silent();
    Seconds(0.5f);
    // The fade is halfway when E starts. The volume must be back at 0.6 at once, and the second
    // below would reveal an old fade still pulling it down.
    BGMManager::PlayBGM(DisasterLevel::E);
    EXPECT_FLOAT_EQ(Source().volume(), 0.6f);
    Seconds(1);
    EXPECT_FLOAT_EQ(Source().volume(), 0.6f);
}

TEST_F(Music, TheCreditsFadeToZeroInRealTime) {
    BGMManager::PlayBGM(DisasterLevel::E);
    engine::Time::SetTimeScale(0);
    BGMManager::ChangeBGMVolume_Zero();
    // The fade is still under way after 1.5 s and done by 3.1 s, so it runs longer than the
    // scene's fadeTime of 1.
    Seconds(1.5f);
    EXPECT_GT(Source().volume(), 0.05f);  // on its way while the game is paused
    EXPECT_LT(Source().volume(), 0.55f);
    Seconds(1.6f);
    EXPECT_FLOAT_EQ(Source().volume(), 0);

    // With the music at 0 the credits scroller changes nothing.
    BGMManager::PlayBGM_Credits();
    EXPECT_EQ(Playing(), "music/bgm_e.wav");
}

// The death call acts when an enemy manager exists and the koala track is playing. The enemy count
// then picks the track: with 3 left the current level's, with 0 the calm one.
TEST_F(Music, TheKoalaBossDeathReturnsToTheLevelOrToCalm) {
    BGMManager::PlayBGM_KOALA();
    BGMManager::PlayBGM_KOALA_DIED();  // no enemy manager: nothing
    EXPECT_EQ(Playing(), "music/bgm_boss_koala.wav");

    auto* progress = engine::SceneObject::Create("Progress");
    auto* enemies = progress->AddComponent<EnemyManager>();
    progress->AddComponent<ThrillManager>()->CurrentDisasterLV = DisasterLevel::C;
    enemies->EnemyCount = 3;
    BGMManager::PlayBGM_KOALA_DIED();
    EXPECT_EQ(Playing(), "music/bgm_c.wav");
    BGMManager::PlayBGM_KOALA_DIED();  // not the koala track any more: nothing
    EXPECT_EQ(Playing(), "music/bgm_c.wav");

    BGMManager::PlayBGM_KOALA();
    // The level is still C, so bgm_e shows that an empty count outranks it.
    enemies->EnemyCount = 0;
    BGMManager::PlayBGM_KOALA_DIED();
    EXPECT_EQ(Playing(), "music/bgm_e.wav");
}

// The dying sound goes to the sound manager's shared one-shot source, so dropping the music clip
// does not cut it off.
TEST_F(Music, TheDeerDyingCutsTheMusicWithItsSound) {
    BGMManager::PlayBGM(DisasterLevel::B);
    BGMManager::PlayInDead();
    EXPECT_FALSE(Source().isPlaying());
    EXPECT_EQ(Source().clip(), nullptr);
    EXPECT_EQ(SoundManager::Instance()->pool_OneShot->oneShotCount(), 1);
}

// The calls must return without a music manager to act on. Startup hooks still supply a sound
// manager, so the last check can show that PlayInDead adds no effect either.
TEST(MusicMissing, EveryCallDoesNothing) {
    TestHost t(TestHost::WithStartupHooks());
    ASSERT_TRUE(t.StartEmpty());
    BGMManager::PlayBGM(DisasterLevel::D);
    BGMManager::PlayBGM_Title();
    BGMManager::PlayJuke();
    BGMManager::PlayBGM_KOALA_DIED();
    BGMManager::PlayInDead();
    BGMManager::StopBGM();
    BGMManager::ResumeBGM();
    BGMManager::ChangeBGMVolume_Zero();
    t.Step();
    EXPECT_EQ(BGMManager::BGMAudioSource(), nullptr);
    EXPECT_EQ(SoundManager::Instance()->pool_OneShot->oneShotCount(), 0);
}

// The authored scenes play their placeholder music from the start; the first city start plays
// level E's police cut-scene first, whose aftermath starts the E track a few frames later.
TEST(MusicInScenes, TitleAndCityPlayTheirTracks) {
    TestHost t(TestHost::WithStartupHooks());
    ASSERT_TRUE(t.StartFromBuildList());
    for (auto [scene, track] : {std::pair{"Title", "music/bgm_title.wav"}, std::pair{"City", "music/bgm_e.wav"}}) {
        SCOPED_TRACE(scene);
        engine::SceneManager::LoadScene(scene);
        t.Step(12);
        engine::AudioSource* source = BGMManager::BGMAudioSource();
        ASSERT_NE(source, nullptr);
        ASSERT_TRUE(source->clip());
        EXPECT_EQ(source->clip()->path(), track);
        EXPECT_TRUE(source->isPlaying());
        EXPECT_GT(source->EffectiveGain(), 0);
    }
}

}  // namespace
