/*
 * Checks the save keys end to end: their text, the defaults they read as, what a fresh start and a
 * quit write, how level B is split by era, and that erasing brings back the fresh state. The tests
 * use a DataDir for the files and a TestHost for the run, and compare both the SaveFile calls and
 * the JSON on disk. The key table below is shared by the fresh-start and erase tests, so both hold
 * the game to the same idea of an empty save.
 */
#include "framework/SaveKeyUtility.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "DataDir.h"
#include "TestHost.h"
#include "engine/core/Scene.h"
#include "engine/save/PreferenceStore.h"
#include "engine/save/SaveFile.h"
#include "engine/scene/SceneManager.h"
#include "flow/EraManager.h"
#include "framework/EraseData.h"
#include "framework/Enums.h"

namespace {

using engine::Json;
using engine::SaveFile;

using Value = std::variant<bool, int, ZoneType, std::vector<DEquipType>>;
// `key` is the constant the game uses and `text` the spelling expected in the file. They are kept
// apart so that changing the constant is noticed, since saves already on disk hold the old
// spelling.
struct KeyRow {
    const char* key;
    const char* text;
    // The type held by the variant also decides the type the key is loaded as.
    Value defaultValue;  // what the game's readers pass as the default
};

// Every key with the default it reads as when the file does not hold it.
const KeyRow kKeys[] = {
    {SaveKeyUtility::CurrentZoneType, "CurrentZoneType", ZoneType::Other},
    {SaveKeyUtility::TutorialDone, "TutorialDone", false},
    {SaveKeyUtility::ReachedLV_B, "ReachedLV_B", false},
    {SaveKeyUtility::ReachedLV_B_Future, "ReachedLV_B_Future", false},
    {SaveKeyUtility::ReachedLV_A, "ReachedLV_A", false},
    {SaveKeyUtility::FirstPlay, "FirstPlay", true},
    {SaveKeyUtility::Robo, "Robo", false},
    {SaveKeyUtility::TimeTravelOpened, "TimeTravelOpened", false},
    {SaveKeyUtility::TimeTraveled, "TimeTraveled", false},
    {SaveKeyUtility::RecordEasy, "RecordEasy", 0},
    {SaveKeyUtility::RecordImpossible, "RecordImpossible", 0},
    {SaveKeyUtility::SpaceLoseCount, "SpaceLoseCount", 0},
    {SaveKeyUtility::FutureDeerLoseCount, "FutureDeerLoseCount", 0},
    {SaveKeyUtility::TitleAfter, "TitleAfter", false},
    {SaveKeyUtility::EquipedItemIndex, "EquipedItemIndex", std::vector<DEquipType>{}},
    {SaveKeyUtility::KeyCount, "KeyCount", 0},
    {SaveKeyUtility::KeyFlight, "KeyFlight", false},
    {SaveKeyUtility::KeyBoots, "KeyBoots", false},
    {SaveKeyUtility::KeyLA, "KeyLA", false},
    // Records filled by later features: a fresh file simply does not hold them.
    {SaveKeyUtility::SettingsKey, "SettingsKey", false},
    {SaveKeyUtility::EnemyCountDictionary, "EnemyCountDictionary", false},
    {SaveKeyUtility::CharacterCustom, "CharacterCustom", false},
    {SaveKey::PopulationRating, "PopulationRating", false},
};

// Asks for the key's absence as well as its default, because a key stored with its default value
// would read the same.
void ExpectEveryKeyAtItsDefault() {
    for (const auto& row : kKeys) {
        EXPECT_STREQ(row.key, row.text);
        EXPECT_FALSE(SaveFile::KeyExists(row.key)) << row.text;
        // The visit calls Load with the type held in the row, for example int for KeyCount, and
        // expects the default back unchanged.
        std::visit([&](const auto& d) { EXPECT_EQ(SaveFile::Load(row.key, d), d) << row.text; }, row.defaultValue);
    }
}

// Runs one session from a fresh start to a quit, then reads the file as the session left it.
TEST(SaveKeyUtility, FreshStartStoresOnlyTheVersionAndQuitResetsThePerRunKeys) {
    DataDir dir;
    {
        TestHost t(dir.Config(true));
        ASSERT_TRUE(t.StartEmpty());
        // The whole file is compared, so a start that stores one more key fails here.
        EXPECT_EQ(Json::parse(dir.Read("save.json")), Json::parse(R"({"VersionKey": 1})"));
        ExpectEveryKeyAtItsDefault();
        // These three values differ from their defaults, so the file can show which ones the quit
        // puts back and which it keeps.
        SaveFile::Save(SaveKeyUtility::CurrentZoneType, ZoneType::AnimalPuzzle);
        SaveFile::Save(SaveKeyUtility::EquipedItemIndex, std::vector<DEquipType>{DEquipType::AK47});
        SaveFile::Save(SaveKeyUtility::KeyCount, 2);
        // The quit itself writes the resets, so the file is read only after this call and after
        // the host is gone.
        t.host().Shutdown();
    }
    Json j = Json::parse(dir.Read("save.json"));
    // 0 is Other: the saved AnimalPuzzle does not carry over to the next run.
    EXPECT_EQ(j["CurrentZoneType"], 0);
    // The quit stores 1 for both lose counts, while a key that is absent reads as 0. A fresh save
    // and one that has been quit once therefore differ here.
    EXPECT_EQ(j["SpaceLoseCount"], 1);
    EXPECT_EQ(j["FutureDeerLoseCount"], 1);
    EXPECT_EQ(j["EquipedItemIndex"], Json::array());
    EXPECT_EQ(j["KeyCount"], 2);  // progress survives
}

// Sets the flag in one era and reads it back in each of the four. Normal and Future have a key of
// their own, while BossDeer and Space store nothing and read false.
TEST(SaveKeyUtility, ReachedLevelBIsKeptPerEra) {
    struct Case {
        const char* scene;      // an era manager or none
        EraType writeIn;
        bool readNormal, readFuture, readBossDeer, readSpace;
        // Also tells which of the two keys must stay absent: with one named, the other may not
        // exist.
        const char* keyWritten;  // nullptr: nothing written
    };
    const Case cases[] = {
        {R"({"objects": []})", EraType::Normal, true, false, false, false, "ReachedLV_B"},
        {R"({"objects": [{"name": "Era", "components": [{"type": "EraManager"}]}]})", EraType::Normal, true, false,
         false, false, "ReachedLV_B"},
        {R"({"objects": [{"name": "Era", "components": [{"type": "EraManager"}]}]})", EraType::Future, false, true,
         false, false, "ReachedLV_B_Future"},
        {R"({"objects": [{"name": "Era", "components": [{"type": "EraManager"}]}]})", EraType::BossDeer, false,
         false, false, false, nullptr},
        {R"({"objects": [{"name": "Era", "components": [{"type": "EraManager"}]}]})", EraType::Space, false, false,
         false, false, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.writeIn));
        // Every case gets its own directory and host, so a key written by one case cannot satisfy
        // the next.
        DataDir dir;
        TestHost t(dir.Config());
        ASSERT_TRUE(t.Start(c.scene));
        EraManager::SetCurrentEra(c.writeIn);
        SaveKeyUtility::SetIsReachedLV_B(true);
        // The null test comes first because building a std::string from a null pointer is not
        // allowed.
        EXPECT_EQ(SaveFile::KeyExists("ReachedLV_B"), c.keyWritten && std::string(c.keyWritten) == "ReachedLV_B");
        EXPECT_EQ(SaveFile::KeyExists("ReachedLV_B_Future"),
                  c.keyWritten && std::string(c.keyWritten) == "ReachedLV_B_Future");
        if (!EraManager::Instance()) {
            EXPECT_TRUE(SaveKeyUtility::IsReachedLV_B());  // no era manager: the normal era
            // The reads below switch eras, which needs a manager, so the case without one ends
            // here.
            continue;
        }
        const std::pair<EraType, bool> reads[] = {{EraType::Normal, c.readNormal},
                                                  {EraType::Future, c.readFuture},
                                                  {EraType::BossDeer, c.readBossDeer},
                                                  {EraType::Space, c.readSpace}};
        for (auto [era, expected] : reads) {
            // Only the era changes between reads, not the save. After a write in Future, the read
            // in Normal must give false and the one in Future true.
            EraManager::SetCurrentEra(era);
            EXPECT_EQ(SaveKeyUtility::IsReachedLV_B(), expected) << "read in era " << static_cast<int>(era);
        }
    }
}

TEST(EraseData, WipesSaveAndPreferencesThenLoadsTheTitle) {
    DataDir dir;
    TestHost t(dir.Config());
    ASSERT_TRUE(t.StartEmpty());
    // All of these differ from their defaults, so a key missed by the wipe would be noticed at the
    // end.
    SaveFile::Save(SaveKeyUtility::TutorialDone, true);
    SaveFile::Save(SaveKeyUtility::FirstPlay, false);
    SaveFile::Save(SaveKeyUtility::EquipedItemIndex, std::vector<DEquipType>{DEquipType::Boots});
    // City stands in the hand-over beforehand, so finding Title later proves that the erase wrote
    // it.
    engine::PreferenceStore::SetString(SaveKeyUtility::LoadScene, "City");

    EraseData::StaticEraseDataAll();
    EXPECT_TRUE(t.Logged("セーブデータ全部消す。"));
    EXPECT_FALSE(dir.Exists("save.json"));
    // Only the hand-over to the loading scene is written again, and that scene clears it.
    EXPECT_EQ(engine::PreferenceStore::GetString(SaveKeyUtility::LoadScene), "Title");
    // The title is reached by way of the loading scene, which takes a varying number of frames.
    // The limit of 200 turns a load that hangs into a failure instead of an endless loop.
    for (int i = 0; i < 200 && engine::SceneManager::GetActiveScene()->name() != "Title"; ++i) t.Step();
    ASSERT_EQ(engine::SceneManager::GetActiveScene()->name(), "Title");
    EXPECT_EQ(engine::PreferenceStore::GetString(SaveKeyUtility::LoadScene, "<none>"), "");
    // Without this the checks below could be answered from memory and not from what is on disk.
    SaveFile::Forget();  // as the next run reads it
    ExpectEveryKeyAtItsDefault();
}

}  // namespace
