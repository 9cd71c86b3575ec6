/*
 * Checks the gain that reaches the output for one source: its own volume and mute, the decibel
 * volumes of its mixer group and that group's parent, the listener's volume, and distance. The
 * fixture starts a host on kScene for each test; the tests then change one factor at a time and
 * read EffectiveGain straight away, without stepping a frame. Mixer and listener volumes live
 * outside the sources, so a separate test runs two hosts in turn to show that nothing carries
 * over. Malformed mixer data goes through FromJson, which has to fail with a reason.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "TestHost.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"

namespace {

using engine::AudioMixer;
using engine::AudioSource;

// A 2D source sent to the game mixer's "SE" group, and a 3D source 2 to 10 units, both at
// full volume, with the listener at the origin.
constexpr const char* kScene = R"({"objects": [
    {"name": "Ears", "components": [{"type": "AudioListener"}]},
    {"name": "Flat", "components": [{"type": "AudioSource", "fields": {
        "clip": "sounds/se_000.wav", "playOnAwake": false,
        "outputAudioMixerGroup": "audio/GameMixer.json#SE"}}]},
    {"name": "Far", "transform": {"position": [0, 0, 4]}, "components": [{"type": "AudioSource", "fields": {
        "clip": "sounds/se_001.wav", "playOnAwake": false, "spatialBlend": 1,
        "minDistance": 2, "maxDistance": 10}}]}
]})";

class AudioMixing : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(t.Start(kScene)); }
    // The result of Find is used at once, so the name must belong to an active object in kScene.
    static AudioSource* Source(const char* name) {
        return engine::SceneObject::Find(name)->GetComponent<AudioSource>();
    }
    TestHost t;
};

TEST_F(AudioMixing, ExposedGroupVolumesInDecibelsScaleTheGroupAndItsChildren) {
    auto mixer = AudioMixer::Load("audio/GameMixer.json");
    ASSERT_TRUE(mixer);
    AudioSource* flat = Source("Flat");
    ASSERT_TRUE(flat->outputAudioMixerGroup());
    EXPECT_EQ(&flat->outputAudioMixerGroup()->mixer(), mixer.get());  // the same shared mixer
    EXPECT_FLOAT_EQ(flat->EffectiveGain(), 1.0f);

    struct Case {
        const char* param;
        float db;
        float seGain;  // gain of a source in "SE" after the change
    };
    // The rows share one mixer and run in order, each leaving its value behind. SE must be back at
    // 0 dB before the BGM and Master rows, or their expected gains would be scaled by it as well.
    // A gain is 10^(dB / 20), so -20 dB gives 0.1 and -6 dB about 0.501.
    const Case cases[] = {
        {"SE", -6.0f, std::pow(10.0f, -6.0f / 20.0f)},
        {"SE", -20.0f, 0.1f},
        {"SE", -80.0f, 0.0f},     // silence
        {"SE", -200.0f, 0.0f},    // held at -80
        {"SE", 0.0f, 1.0f},
        {"BGM", -80.0f, 1.0f},    // a sibling does not reach SE
        {"Master", -6.0f, std::pow(10.0f, -6.0f / 20.0f)},  // the parent does
        {"Master", 0.0f, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.param) + " " + std::to_string(c.db));
        EXPECT_TRUE(mixer->SetFloat(c.param, c.db));
        float back = 0;
        EXPECT_TRUE(mixer->GetFloat(c.param, back));
        EXPECT_FLOAT_EQ(back, std::max(c.db, AudioMixer::kMinDb));
        // The formula alone would give 0.0001 at -80 dB. The tolerance of 1e-5 is tight enough to
        // tell that from the true zero expected here.
        EXPECT_NEAR(flat->EffectiveGain(), c.seGain, 1e-5);
    }
    // The 7 is a marker: a failed GetFloat must leave the caller's variable as it was.
    float unused = 7;
    EXPECT_FALSE(mixer->SetFloat("Voices", 0));
    EXPECT_FALSE(mixer->GetFloat("Voices", unused));
    EXPECT_EQ(unused, 7);
}

TEST_F(AudioMixing, ListenerVolumeScalesEverythingAndIsResetByANewHost) {
    AudioSource* flat = Source("Flat");
    flat->SetVolume(0.5f);
    engine::AudioListener::SetVolume(0.5f);
    // Source and listener volumes multiply: 0.5 * 0.5 = 0.25.
    EXPECT_FLOAT_EQ(flat->EffectiveGain(), 0.25f);
    engine::AudioListener::SetVolume(0);
    EXPECT_EQ(flat->EffectiveGain(), 0.0f);
    // Volumes above 1 are clamped on the way in, so 3 reads back as 1.
    engine::AudioListener::SetVolume(3);
    EXPECT_EQ(engine::AudioListener::volume(), 1.0f);
    // With the listener back at 1 the gain would be 0.5, so the zero below comes from the mute
    // alone.
    flat->SetMute(true);
    EXPECT_EQ(flat->EffectiveGain(), 0.0f);
}

TEST(AudioMixerState, EachHostStartsWithTheAuthoredValues) {
    {
        // The inner scope ends this host before the next one starts. Both changes made here would
        // show up below if they outlived it.
        TestHost t;
        ASSERT_TRUE(t.StartEmpty());
        engine::AudioListener::SetVolume(0.2f);
        AudioMixer::Load("audio/GameMixer.json")->SetFloat("SE", -40);
    }
    TestHost t;
    ASSERT_TRUE(t.StartEmpty());
    EXPECT_EQ(engine::AudioListener::volume(), 1.0f);
    // Starts away from the expected 0, so the check also shows that GetFloat wrote to it.
    float db = 1;
    EXPECT_TRUE(AudioMixer::Load("audio/GameMixer.json")->GetFloat("SE", db));
    EXPECT_EQ(db, 0.0f);
}

TEST(AudioMixerData, BrokenMixersAreRefusedWithTheReason) {
    struct Case {
        const char* json;
        const char* reason;
    };
    // Each reason is only a fragment of the message. In the fourth row the parent A does exist but
    // comes after B, which is enough to refuse it: parents must be listed before their children.
    const Case cases[] = {
        {R"({"groups": 3})", "expected {\"groups\""},
        {R"({"groups": [{"volume": 0}]})", "needs a name"},
        {R"({"groups": [{"name": "A"}, {"name": "A"}]})", "named twice"},
        {R"({"groups": [{"name": "B", "parent": "A"}, {"name": "A"}]})", "not listed before it"},
        {R"({"groups": [{"name": "A", "volume": "loud"}]})", "expected decibels"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(AudioMixer::FromJson(engine::Json::parse(c.json), "m.json", &error)) << c.json;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
    // A group reference needs both the file and a known name after the '#'. An unknown name and a
    // missing one both give null.
    EXPECT_FALSE(AudioMixer::LoadGroup("audio/GameMixer.json#Nope"));
    EXPECT_FALSE(AudioMixer::LoadGroup("audio/GameMixer.json"));
}

TEST_F(AudioMixing, A3DSourceFadesWithDistanceFromTheListenerItFollows) {
    AudioSource* far = Source("Far");
    auto* ears = engine::SceneObject::Find("Ears")->transform();
    // At 4 units, between 2 and 10: logarithmic rolloff gives min / distance.
    EXPECT_NEAR(far->EffectiveGain(), 0.5f, 1e-5);

    struct Case {
        engine::AudioRolloffMode mode;
        float distance, gain;
    };
    using M = engine::AudioRolloffMode;
    // With a range of 2 to 10, logarithmic gain at 8 is 2 / 8 = 0.25 and stays at 2 / 10 = 0.2
    // beyond the maximum. Linear gain at 6 is (10 - 6) / (10 - 2) = 0.5 and reaches zero at 10.
    const Case cases[] = {
        {M::Logarithmic, 1, 1},   {M::Logarithmic, 2, 1},  {M::Logarithmic, 8, 0.25f},
        {M::Logarithmic, 10, 0.2f}, {M::Logarithmic, 50, 0.2f},  // held past the maximum
        {M::Linear, 2, 1},        {M::Linear, 6, 0.5f},    {M::Linear, 10, 0},  {M::Linear, 30, 0},
    };
    for (const Case& c : cases) {
        far->SetRolloffMode(c.mode);
        ears->SetPosition({0, 0, 4 - c.distance});  // the listener moves, the source stays
        EXPECT_NEAR(far->EffectiveGain(), c.gain, 1e-5)
            << "mode " << static_cast<int>(c.mode) << " at " << c.distance;
    }
    // Half 3D: halfway between the flat and the attenuated gain.
    far->SetRolloffMode(M::Linear);
    // From z = 4 to z = -2 is 6 units, where linear rolloff gives 0.5. Half blend then lands
    // midway between 1 and 0.5, at 0.75.
    ears->SetPosition({0, 0, -2});
    far->SetSpatialBlend(0.5f);
    EXPECT_NEAR(far->EffectiveGain(), 0.75f, 1e-5);
    far->SetSpatialBlend(0);
    EXPECT_FLOAT_EQ(far->EffectiveGain(), 1.0f);
}

}  // namespace
