/*
 * Follows the settings record through start, save, reload, reset and bad input. SettingsManager
 * loads the record when it starts, corrects it and applies it to the listener volume, the mixer,
 * the quality level and the language, and the tests check those targets as well as the record.
 * Changes stay in memory until something saves, so several tests also look at whether save.json
 * exists. Most tests share a fixture whose Run() acts as one launch of the game on the same data
 * directory.
 */
#include "framework/SettingsManager.h"

#include <gtest/gtest.h>

#include <optional>

#include <string>

#include "DataDir.h"
#include "TestHost.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioMixer.h"
#include "engine/data/Localization.h"
#include "engine/platform/QualitySettings.h"
#include "engine/save/SaveFile.h"
#include "framework/SaveKeyUtility.h"
#include "player/CameraShake.h"

namespace {

// The game mixer's exposed level, or nothing when it cannot be read.
std::optional<float> MixerDb(const char* name) {
    // Loads the mixer by the same path as the sound manager in the scene, and relies on getting
    // the very mixer that manager has set.
    auto mixer = engine::AudioMixer::Load("audio/GameMixer.json");
    float db = 0;
    if (!mixer || !mixer->GetFloat(name, db)) return std::nullopt;
    return db;
}

using engine::Json;

// The smallest scene in which settings can be applied: the manager that holds them and a sound
// manager with the mixer that takes the volumes.
const char* kScene = R"({"objects": [
    {"name": "SettingsManager", "components": [{"type": "SettingsManager"}]},
    {"name": "SoundManager", "components": [{"type": "SoundManager", "fields": {"audioMixer": "audio/GameMixer.json"}}]}]})";

// `dir` is declared before `host`, so it is destroyed after it, and it keeps its files between two
// calls of Run() within a test.
class SettingsManagerTest : public ::testing::Test {
protected:
    DataDir dir;
    std::unique_ptr<TestHost> host;

    // Starts a run with the scene's settings manager applied (it applies when it starts).
    void Run(const std::string& saveFile = "") {
        // Ends the old run first. Without this, the assignment below would build the new host
        // while the old one still exists.
        host.reset();
        // An empty argument leaves the file as it is, so a second Run() starts from what the first
        // one saved.
        if (!saveFile.empty()) dir.Write("save.json", saveFile);
        host = std::make_unique<TestHost>(dir.Config());
        ASSERT_TRUE(host->Start(kScene));
        host->Step();
    }
    // Reads from disk and not from the manager, so it shows what the next run would find.
    Json StoredSettings() { return Json::parse(dir.Read("save.json"))["SettingsKey"]; }
};

TEST_F(SettingsManagerTest, FreshInstallUsesDefaultsAndAppliesThem) {
    Run();
    const Settings* s = SettingsManager::DSettings();
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->Inithialized);
    EXPECT_EQ(s->CameraSpeed, 5);
    EXPECT_FALSE(s->CameraInverse_X);
    EXPECT_FALSE(s->CameraInverse_Y);
    EXPECT_EQ(s->Volume, 1);
    EXPECT_EQ(s->Volume_BGM, 1);
    EXPECT_FLOAT_EQ(s->Volume_SE, 0.8f);
    EXPECT_EQ(s->Language, 3);
    EXPECT_TRUE(s->Vibration);
    EXPECT_EQ(s->ResoIndex, 0);
    EXPECT_TRUE(s->FullScreen);
    EXPECT_TRUE(s->WaterReflection);
    EXPECT_FALSE(s->LowLoadMode);
    EXPECT_EQ(s->CameraDistance, 0);
    EXPECT_TRUE(host->Logged("Load Settings"));
    EXPECT_FALSE(host->Logged("データがあった"));
    EXPECT_FALSE(dir.Exists("save.json"));  // written only when something saves it

    EXPECT_EQ(engine::AudioListener::volume(), 1);
    EXPECT_EQ(MixerDb("BGM"), 0.0f);
    // The volumes become decibels as 20 * v - 20: 1 gives 0, 0.8 gives -4 and 0.5 gives -10.
    // SE_Timeline follows the same setting as SE.
    EXPECT_FLOAT_EQ(*MixerDb("SE"), -4.0f);
    EXPECT_FLOAT_EQ(*MixerDb("SE_Timeline"), -4.0f);
    EXPECT_EQ(engine::QualitySettings::GetQualityLevel(), 0);
    EXPECT_EQ(engine::Localization::language(), "简体中文");  // language 3 of the list
}

TEST_F(SettingsManagerTest, SavedRecordIsLoadedInTheNextRun) {
    Run();
    // DSettings() hands out the live record, so these edits change it directly, but they reach the
    // file only through Save().
    SettingsManager::DSettings()->CameraSpeed = 9;
    // 20 * 0.05 - 20 is -19, just under the point where the level drops to silence.
    SettingsManager::DSettings()->Volume_BGM = 0.05f;
    SettingsManager::Save();
    EXPECT_TRUE(host->Logged("Save Settings"));

    Run();
    EXPECT_TRUE(host->Logged("データがあった"));
    EXPECT_EQ(SettingsManager::DSettings()->CameraSpeed, 9);
    EXPECT_EQ(MixerDb("BGM"), -80.0f);  // -19 dB is below -18: silence
}

TEST_F(SettingsManagerTest, ResetRestoresDefaultsButKeepsAndSavesTheLanguage) {
    Run();
    // Works on a copy and hands it back whole through SetDSettings. Every field changed here
    // differs from its default, so the reset has something to undo.
    Settings changed = *SettingsManager::DSettings();
    changed.Language = 1;
    changed.CameraSpeed = 2;
    changed.Vibration = false;
    changed.ResoIndex = 2;
    SettingsManager::SetDSettings(changed);

    SettingsManager::Reset();
    const Settings* s = SettingsManager::DSettings();
    // The language is the one changed field that Reset leaves alone; the default would be 3.
    EXPECT_EQ(s->Language, 1);
    EXPECT_EQ(engine::Localization::language(), "日本語");
    EXPECT_EQ(s->CameraSpeed, 5);
    EXPECT_TRUE(s->Vibration);
    EXPECT_EQ(s->ResoIndex, 0);
    EXPECT_EQ(engine::QualitySettings::GetQualityLevel(), 0);
    // Quitting now must not lose the language.
    EXPECT_EQ(StoredSettings()["Language"], 1);
    EXPECT_EQ(StoredSettings()["CameraSpeed"], 5);
}

TEST_F(SettingsManagerTest, ResolutionLevelsWrapAndShowTheirPercentage) {
    Run();
    struct Case {
        int set;
        int level;
        const char* shown;
    };
    // Levels run from 0 to 3. Both 4 and -1 land on 0, so a value below the range does not wrap
    // round to 3.
    for (const Case& c : {Case{0, 0, "100%"}, Case{1, 1, "75%"}, Case{2, 2, "50%"}, Case{3, 3, "25%"},
                          Case{4, 0, "100%"}, Case{-1, 0, "100%"}}) {
        SettingsManager::SetResolution(c.set);
        EXPECT_EQ(SettingsManager::DSettings()->ResoIndex, c.level) << c.set;
        EXPECT_EQ(engine::QualitySettings::GetQualityLevel(), c.level) << c.set;
        EXPECT_EQ(SettingsManager::GetCurrentResolutionPer(), c.shown) << c.set;
    }
    // 3 is the last level, so the next step has to come round to 0.
    SettingsManager::SetResolution(3);
    SettingsManager::NextResolution();
    EXPECT_EQ(SettingsManager::DSettings()->ResoIndex, 0);
    EXPECT_EQ(SettingsManager::GetCurrentResolutionPer(), "100%");
    EXPECT_FALSE(dir.Exists("save.json"));  // changing the level does not save
}

TEST_F(SettingsManagerTest, StoredValuesOutOfRangeAreAppliedAsValidOnes) {
    // Mixes values outside their range with valid ones, to show that each field is corrected by
    // itself and the rest of the record is kept.
    Run(R"({"SettingsKey": {"Inithialized": true, "ResoIndex": 7, "Language": 9,
                            "Volume": 3, "Volume_BGM": 0.5, "Volume_SE": -1,
                            "CameraSpeed": 3.4e38, "CameraDistance": -1e9, "CameraInverse_X": true}})");
    const Settings* s = SettingsManager::DSettings();
    // The camera values move to the nearest limit, while the resolution level 7 and the language 9
    // below go back to their defaults, 0 and 3.
    EXPECT_EQ(s->CameraSpeed, Settings::kCameraSpeedMax);
    EXPECT_EQ(s->CameraDistance, CameraShake::kMinDistance);
    EXPECT_TRUE(s->CameraInverse_X);  // a valid neighbour is kept as stored
    EXPECT_EQ(s->Volume_BGM, 0.5f);
    // The space after "Volume" keeps that entry from being satisfied by the message about
    // Volume_SE.
    for (const char* name :
         {"CameraSpeed", "CameraDistance", "Volume ", "Volume_SE", "Language", "ResoIndex"})
        EXPECT_TRUE(host->Logged(std::string("settings: the stored ") + name)) << name;
    EXPECT_FALSE(host->Logged("the stored Volume_BGM"));
    EXPECT_EQ(s->ResoIndex, 0);
    EXPECT_EQ(engine::QualitySettings::GetQualityLevel(), 0);
    EXPECT_EQ(SettingsManager::GetCurrentResolutionPer(), "100%");
    EXPECT_EQ(s->Language, 3);
    EXPECT_EQ(s->Volume, 1);
    EXPECT_EQ(engine::AudioListener::volume(), 1);
    EXPECT_EQ(MixerDb("BGM"), -10.0f);
    // The stored -1 ends in silence and not at the -4 dB of the default 0.8, so it counts as too
    // low and is not replaced by the default.
    EXPECT_EQ(MixerDb("SE"), -80.0f);
}

// A save file nested too deep (it would overflow the stack when copied or written) is moved
// aside whole on start, and the game runs on the default settings.
TEST_F(SettingsManagerTest, ASaveFileNestedTooDeepIsMovedAsideAndTheDefaultsApply) {
    // The brackets are balanced and the text is valid JSON, so the depth of 20000 is the only
    // reason to refuse it.
    const std::string deep = R"({"SettingsKey": {"CameraSpeed": 2}, "x": )" + std::string(20000, '[') +
                             std::string(20000, ']') + "}";
    Run(deep);
    const Settings* s = SettingsManager::DSettings();
    ASSERT_NE(s, nullptr);
    // 5 is the default. The file's readable CameraSpeed of 2 must not be picked out of a file that
    // was refused.
    EXPECT_EQ(s->CameraSpeed, 5);
    auto aside = dir.Matching("save.json.corrupt-");
    ASSERT_EQ(aside.size(), 1u);
    // The moved file must hold the same text as before, so nothing of the player's data is lost.
    EXPECT_EQ(dir.Read(aside[0].filename().string()), deep);
    // A new save must work after the move and start a fresh file at the usual name.
    SettingsManager::Save();
    EXPECT_EQ(StoredSettings()["CameraSpeed"], 5);
}

TEST_F(SettingsManagerTest, WithoutAManagerReadsGiveNoRecord) {
    // Goes round Run(), whose scene would bring a settings manager along.
    host = std::make_unique<TestHost>(dir.Config());
    ASSERT_TRUE(host->StartEmpty());
    EXPECT_EQ(SettingsManager::DSettings(), nullptr);
    EXPECT_TRUE(host->Logged("SettingsManagerない"));
    // Without a manager these calls must do nothing: no crash, and no file created from the
    // default record passed in.
    SettingsManager::SetDSettings(Settings{});
    SettingsManager::Reset();
    SettingsManager::ApplySettings();
    SettingsManager::NextResolution();
    EXPECT_FALSE(dir.Exists("save.json"));
}

}  // namespace

namespace {

// The scenes the game runs apply the settings when they start.
TEST(SettingsManagerScenes, EveryPlayedSceneHoldsASettingsManager) {
    // A scene without the manager would run with settings that were never applied, so each one is
    // started by itself in a new host.
    for (const char* scene : {"Splash", "Title", "City"}) {
        DataDir dir;
        // Asks for the start-up container, because these scenes get their sound manager from it
        // and not from a scene written out like kScene.
        engine::HostConfig c = dir.Config(true);
        c.scene = scene;
        TestHost t(c);
        ASSERT_TRUE(t.StartFromBuildList()) << scene;
        t.Step();
        EXPECT_NE(SettingsManager::DSettings(), nullptr) << scene;
        EXPECT_TRUE(t.Logged("Load Settings")) << scene;
        EXPECT_EQ(MixerDb("BGM"), 0.0f) << scene;  // applied through the container's sound manager
    }
}

}  // namespace
