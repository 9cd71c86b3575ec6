#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "TestHost.h"
#include "engine/app/CommandLine.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioModule.h"

namespace {

using engine::AudioClip;

// A minimal WAV header for `data` bytes of samples.
std::vector<uint8_t> Wav(uint16_t format, uint16_t channels, uint16_t bits, std::vector<uint8_t> data,
                         uint32_t declaredData = UINT32_MAX) {
    std::vector<uint8_t> b;
    auto put = [&](uint32_t v, int n) {
        for (int i = 0; i < n; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    // Byte by byte like `put`: GCC 12 at -O2 takes a range insert here for an overflow (a
    // -Werror=stringop-overflow false positive).
    auto tag = [&](const char* t) {
        for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(t[i]));
    };
    tag("RIFF");
    put(36 + static_cast<uint32_t>(data.size()), 4);
    tag("WAVE");
    tag("fmt ");
    put(16, 4);
    put(format, 2);
    put(channels, 2);
    put(8000, 4);
    put(8000u * channels * bits / 8, 4);
    put(channels * bits / 8u, 2);
    put(bits, 2);
    tag("data");
    put(declaredData == UINT32_MAX ? static_cast<uint32_t>(data.size()) : declaredData, 4);
    b.insert(b.end(), data.begin(), data.end());
    return b;
}

TEST(AudioClipDecode, AGeneratedSoundDecodesAsMono22kHz) {
    TestHost t;
    ASSERT_TRUE(t.StartEmpty());
    auto clip = AudioClip::Load("sounds/se_003.wav");
    ASSERT_TRUE(clip) << "the build makes sounds/se_003.wav";
    EXPECT_EQ(clip->channels(), 1);
    EXPECT_EQ(clip->frequency(), 22050);
    EXPECT_EQ(clip->samples(), static_cast<int64_t>(0.30f * 22050));
    EXPECT_EQ(clip->name(), "se_003");
    int peak = 0;
    for (int16_t s : clip->data()) peak = std::max(peak, std::abs(static_cast<int>(s)));
    EXPECT_GT(peak, 8000);  // a real sound, not silence

    // Every id of the sound list and every music track is there and distinct.
    auto other = AudioClip::Load("sounds/se_063.wav");
    ASSERT_TRUE(other);
    EXPECT_NE(other->data(), clip->data());
    for (const char* track : {"music/bgm_e.wav", "music/bgm_s.wav", "music/bgm_era_space.wav",
                              "music/bgm_boss_dog.wav", "music/bgm_juke.wav"})
        EXPECT_TRUE(AudioClip::Load(track)) << track;
}

// The shape of a data asset that lists sounds: clips are read by path, empty means none.
struct SoundSet {
    std::vector<engine::AudioClipPtr> list;
    engine::AudioClipPtr single;
    static void Describe(engine::Schema<SoundSet>& s) {
        s.Field("list", &SoundSet::list);
        s.Field("single", &SoundSet::single);
    }
};

TEST(AudioClipData, ClipListsInARecordAreReadByPathAndWrittenBack) {
    TestHost t;
    ASSERT_TRUE(t.StartEmpty());
    const auto j =
        engine::Json::parse(R"({"list": ["sounds/se_000.wav", "", "sounds/se_001.wav"], "single": null})");
    SoundSet set;
    engine::ReadContext ctx;
    ASSERT_TRUE(engine::Codec<SoundSet>::Read(j, set, ctx));
    ASSERT_EQ(set.list.size(), 3u);
    EXPECT_EQ(set.list[0], AudioClip::Load("sounds/se_000.wav"));
    EXPECT_FALSE(set.list[1]);
    EXPECT_TRUE(set.list[2]);
    EXPECT_FALSE(set.single);
    engine::Json out;
    engine::Codec<SoundSet>::Write(set, out, {});
    EXPECT_EQ(out["list"], engine::Json::parse(R"(["sounds/se_000.wav", null, "sounds/se_001.wav"])"));
}

TEST(AudioClipCache, UnloadUnusedDropsOnlyClipsNothingElseHolds) {
    TestHost t;
    ASSERT_TRUE(t.StartEmpty());
    engine::AudioClipPtr held = engine::AudioClip::Load("sounds/se_001.wav");
    uint64_t droppedId = engine::AudioClip::Load("sounds/se_002.wav")->id();
    ASSERT_TRUE(held);
    EXPECT_GE(engine::AudioClip::UnloadUnused(), 1);
    EXPECT_EQ(engine::AudioClip::Load("sounds/se_001.wav"), held);
    EXPECT_NE(engine::AudioClip::Load("sounds/se_002.wav")->id(), droppedId);  // read again
}

// The device keeps one buffer per clip id: a clip loaded before a Host and one loaded in it
// must never share an id, or one would play the other's sound.
TEST(AudioClipCache, IdsMadeOutsideAndInsideAHostDiffer) {
    const uint64_t outside = AudioClip::FromSamples("a", 1, 8000, {0, 1})->id();
    TestHost t;
    ASSERT_TRUE(t.StartEmpty());
    // Each context counts its own clips: as many as were made before must still miss that id.
    for (uint64_t i = 0; i <= (outside & 0xFFFFFFFFu); ++i)
        ASSERT_NE(AudioClip::FromSamples("b", 1, 8000, {0, 1})->id(), outside);
}

TEST(AudioClipDecode, WavSampleFormatsBecome16Bit) {
    struct Case {
        uint16_t format, channels, bits;
        std::vector<uint8_t> data;
        std::vector<int16_t> expect;
    };
    const Case cases[] = {
        {1, 1, 16, {0x00, 0x40, 0x00, 0xC0}, {0x4000, -0x4000}},
        {1, 1, 8, {0x80, 0xFF, 0x00}, {0, 0x7F00, -0x8000}},
        {1, 2, 16, {1, 0, 2, 0, 3, 0, 4, 0, 5, 0}, {1, 2, 3, 4}},  // an odd trailing sample is dropped
        {1, 1, 24, {0x00, 0x00, 0x40}, {0x4000}},
        {3, 1, 32, {0x00, 0x00, 0x00, 0x3F, 0x00, 0x00, 0x80, 0xC0}, {16383, -32767}},  // 0.5, -4 (clamped)
    };
    for (const Case& c : cases) {
        std::string error;
        auto clip = AudioClip::DecodeWav(Wav(c.format, c.channels, c.bits, c.data), "t.wav", &error);
        ASSERT_TRUE(clip) << error;
        EXPECT_EQ(clip->channels(), c.channels);
        EXPECT_EQ(clip->frequency(), 8000);
        EXPECT_EQ(clip->data(), c.expect) << c.bits << " bit";
    }
}

TEST(AudioClipDecode, BrokenFilesAreRefusedWithoutReadingPastTheirEnd) {
    auto truncated = Wav(1, 1, 16, {1, 0, 2, 0}, 4000);  // claims more data than it holds
    auto noData = Wav(1, 1, 16, {});
    noData.resize(36);  // the header stops before the data chunk
    auto badFmt = Wav(1, 1, 16, {1, 0});
    badFmt[16] = 0xFF;  // fmt chunk size far past the end
    badFmt[17] = 0xFF;
    struct Case {
        std::vector<uint8_t> bytes;
        const char* reason;  // empty: decodes
    };
    const Case cases[] = {
        {{}, "not a RIFF/WAVE"},
        {{'R', 'I', 'F', 'F', 0, 0, 0, 0, 'A', 'V', 'I', ' '}, "not a RIFF/WAVE"},
        {Wav(1, 4, 16, {0, 0, 0, 0, 0, 0, 0, 0}), "only mono and stereo"},
        {Wav(2, 1, 16, {0, 0}), "unsupported sample format"},
        {Wav(1, 1, 12, {0, 0}), "unsupported sample format"},
        {badFmt, "broken fmt chunk"},
        {noData, "no data chunk"},
        {truncated, ""},
    };
    for (const Case& c : cases) {
        std::string error;
        auto clip = AudioClip::DecodeWav(c.bytes, "t.wav", &error);
        if (*c.reason) {
            EXPECT_FALSE(clip);
            EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        } else {
            ASSERT_TRUE(clip);
            EXPECT_EQ(clip->samples(), 2);  // what the file really holds
        }
    }
    std::string error;
    EXPECT_FALSE(AudioClip::DecodeOgg(Wav(1, 1, 16, {0, 0}), "t.ogg", &error));
    EXPECT_NE(error.find("Ogg Vorbis"), std::string::npos);
}

std::vector<uint8_t> ReadFixture(const std::string& name) {
    std::ifstream in(std::string(ANTLER_TEST_FIXTURES) + "/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

int Peak(const std::vector<int16_t>& samples, size_t first, size_t step) {
    int peak = 0;
    for (size_t i = first; i < samples.size(); i += step) peak = std::max(peak, std::abs(int{samples[i]}));
    return peak;
}

// tone.ogg: two seconds of stereo at 22050 Hz, half-scale sines of 440 Hz (left) and 660 Hz,
// one packet a page.
TEST(AudioClipDecode, OggVorbisDecodesToSamplesAndDamageKeepsTheSoundBeforeIt) {
    const std::vector<uint8_t> ogg = ReadFixture("sounds/tone.ogg");
    ASSERT_GT(ogg.size(), 1000u);
    std::string error;
    auto clip = AudioClip::DecodeOgg(ogg, "tone.ogg", &error);
    ASSERT_TRUE(clip) << error;
    EXPECT_EQ(clip->channels(), 2);
    EXPECT_EQ(clip->frequency(), 22050);
    EXPECT_NEAR(static_cast<double>(clip->samples()), 22050 * 2, 64);
    EXPECT_NEAR(Peak(clip->data(), 0, 2), 16384, 2000);
    EXPECT_NEAR(Peak(clip->data(), 1, 2), 16384, 2000);

    // Cut part-way, or a page garbled part-way: the sound before the damage plays.
    std::vector<uint8_t> cut(ogg.begin(), ogg.begin() + static_cast<std::ptrdiff_t>(ogg.size() * 3 / 4));
    std::vector<uint8_t> garbled = ogg;
    for (size_t i = ogg.size() / 2; i < ogg.size() / 2 + 16; ++i) garbled[i] ^= 0x5A;
    for (const auto* damaged : {&cut, &garbled}) {
        auto part = AudioClip::DecodeOgg(*damaged, "damaged.ogg", &error);
        ASSERT_TRUE(part) << error;
        EXPECT_GT(part->samples(), clip->samples() / 10);
        EXPECT_LT(part->samples(), clip->samples());
    }

    // Headers only, or the headers garbled: no clip, and the message names the file.
    for (size_t keep : {size_t{0}, size_t{58}, size_t{200}}) {
        std::vector<uint8_t> broken(ogg.begin(), ogg.begin() + static_cast<std::ptrdiff_t>(keep));
        error.clear();
        EXPECT_FALSE(AudioClip::DecodeOgg(broken, "broken.ogg", &error)) << keep;
        EXPECT_NE(error.find("broken.ogg"), std::string::npos) << keep;
    }
}

TEST(AudioBackendChoice, MuteOrAHeadlessRunGivesTheSilentBackend) {
    auto muted = engine::CommandLine::Parse({"--mute"});
    EXPECT_TRUE(muted.error.empty());
    EXPECT_TRUE(muted.config.mute);

    engine::HostConfig headless = TestHost::Defaults();
    headless.mute = false;  // headless alone keeps the device closed
    TestHost t(headless);
    ASSERT_NE(engine::AudioModule::Current(), nullptr);
    EXPECT_TRUE(engine::AudioModule::Current()->silent());
}

}  // namespace
