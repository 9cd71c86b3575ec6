// The wave manager and the opponent editor in a small scene: one enemy per frame at the end of
// the frame at the spawn points in turn, the editor's counts in place of the table's, the eras
// without waves, no spawn points, the police count with the extinction banner, the five dead
// bodies, and the editor's fields (clamping, saving under "EnemyCountDictionary", reset).
#include <gtest/gtest.h>

#include "TestHost.h"
#include "engine/core/SceneObject.h"
#include "engine/save/SaveFile.h"
#include "engine/time/Time.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "flow/EraManager.h"
#include "framework/SaveKeyUtility.h"
#include "framework/SpawnParentManager.h"
#include "population/EnemyEditorManager.h"
#include "population/EnemyManager.h"

namespace {

// data/ThrillEnemyData: level C sends Sheep 3 then Rabbit 2, level D three police cars (Car_Panda).
std::string Scene(const char* era, const char* points) {
    // The era name and the point list are spliced into the JSON as they are, so points must be
    // quoted names parted by commas; an empty string gives an empty list. P0 to P3 stand at x = 0
    // to 3, so an enemy's x tells its point. The field's onEndEdit hands the typed text to
    // EnemyCountChanger::ValueChanged.
    return std::string(R"({"objects": [
    {"name": "UpdateManager", "components": [{"type": "UpdateManager"}]},
    {"name": "Data", "components": [{"type": "DataAssetManager", "fields": {"enemyData": "data/ThrillEnemyData"}}]},
    {"name": "Era", "components": [{"type": "EraManager", "fields": {"_CurrentEra": ")") +
           era + R"("}}]},
    {"name": "SpawnParents", "components": [{"type": "SpawnParentManager", "fields": {
        "Enemies": "Enemies", "DiedBodies": "DiedBodies"}}], "children": [{"name": "Enemies"}, {"name": "DiedBodies"}]},
    {"name": "Editor", "components": [{"type": "EnemyEditorManager"}]},
    {"name": "Waves", "components": [{"type": "EnemyManager", "fields": {
        "EnemySpawnPositionList": [)" +
           points + R"(], "ExtinctTime": "Time"}}],
     "children": [{"name": "Time", "components": [{"type": "Text"}]},
                  {"name": "P0", "transform": {"position": [0, 0, 0]}}, {"name": "P1", "transform": {"position": [1, 0, 0]}},
                  {"name": "P2", "transform": {"position": [2, 0, 0]}}, {"name": "P3", "transform": {"position": [3, 0, 0]}}]},
    {"name": "Field", "components": [{"type": "Text"}, {"type": "InputField", "fields": {"textComponent": ".",
        "contentType": "IntegerNumber", "onEndEdit": [{"target": ".", "component": "EnemyCountChanger",
        "method": "ValueChanged", "mode": "Dynamic"}]}}, {"type": "EnemyCountChanger", "fields": {
        "disasterLevel": "C", "enemyType": "Sheep"}}]}]})";
}
// The quotes belong to the value, as the text lands between the brackets of a JSON array.
const char* kFourPoints = R"("P0", "P1", "P2", "P3")";

class Waves : public ::testing::Test {
protected:
    // Called by the tests instead of SetUp, so that each can choose its era and points, or put
    // something in the save file first.
    void Start(const char* era = "Normal", const char* points = kFourPoints) {
        // Counts saved by an earlier test would replace the table's, so the file has to go before
        // the scene starts.
        engine::SaveFile::DeleteFile();
        ASSERT_TRUE(t.Start(Scene(era, points)));
        t.Step();
        waves = EnemyManager::Instance();
        editor = EnemyEditorManager::Instance();
        enemies = SpawnParentManager::Instance()->Enemies.Get();
        ASSERT_TRUE(waves && editor && enemies);
    }
    // "Name@x" for each spawned enemy, in creation order.
    std::vector<std::string> Spawned() const {
        std::vector<std::string> out;
        for (int i = 0; i < enemies->childCount(); ++i) {
            engine::Transform* e = enemies->GetChild(i);
            // The points have whole x values, so the cast loses nothing: a sheep at P2 reads
            // "TestSheep@2".
            out.push_back(e->owner()->name() + "@" + std::to_string(int(e->position().x)));
        }
        return out;
    }
    TestHost t;
    EnemyManager* waves = nullptr;
    EnemyEditorManager* editor = nullptr;
    engine::Transform* enemies = nullptr;
};

TEST_F(Waves, OneEnemyAFrameAtTheEndOfTheFrameAtThePointsInTurnForEachKind) {
    Start();
    waves->EnemySpawn(DisasterLevel::C);
    EXPECT_EQ(enemies->childCount(), 0) << "nothing before the end of the frame";
    std::vector<int> perFrame;
    for (int i = 0; i < 6; ++i) {
        t.Step();
        perFrame.push_back(enemies->childCount());
    }
    // Three sheep and two rabbits take five frames; the sixth adds nothing, which shows that the
    // wave has ended.
    EXPECT_EQ(perFrame, (std::vector<int>{1, 2, 3, 4, 5, 5}));
    // The point index starts again for each kind: the first rabbit is at P0, not at P3 where the
    // sheep left off.
    EXPECT_EQ(Spawned(), (std::vector<std::string>{"TestSheep@0", "TestSheep@1", "TestSheep@2",
                                                   "TestRabbit@0", "TestRabbit@1"}));
    EXPECT_EQ(waves->EnemyCount, 5);
}

TEST_F(Waves, SpawnPointsAreTakenModuloTheirNumber) {
    Start("Normal", R"("P0", "P1")");
    waves->EnemySpawn(DisasterLevel::C);
    t.Step(6);
    // With two points the sheep get 0, 1 and 2 modulo 2, that is 0, 1, 0. The rabbits start afresh
    // at 0, 1; an index running on from the sheep would have given 1, 0.
    EXPECT_EQ(Spawned(), (std::vector<std::string>{"TestSheep@0", "TestSheep@1", "TestSheep@0",
                                                   "TestRabbit@0", "TestRabbit@1"}));
}

TEST_F(Waves, TheEditorsCountsReplaceTheTablesForTheirLevelOnly) {
    Start();
    // A stored zero counts as an entry and sends no sheep, rather than falling back to the table's
    // 3. The 7 rabbits belong to level B, so level C still sends the table's 2.
    editor->ValueChanged(DisasterLevel::C, EnemyType::Sheep, 0);
    editor->ValueChanged(DisasterLevel::B, EnemyType::Rabbit, 7);
    waves->EnemySpawn(DisasterLevel::C);
    t.Step(4);
    EXPECT_EQ(Spawned(), (std::vector<std::string>{"TestRabbit@0", "TestRabbit@1"}));
}

TEST_F(Waves, ACountTypedIntoTheFieldIsClampedSavedAndSentByTheNextWave) {
    Start();
    engine::InputField* input = engine::FindFirstObjectOfType<EnemyCountChanger>()->inputField();
    ASSERT_NE(input, nullptr);
    EXPECT_EQ(input->text(), "3");
    input->ActivateInputField();
    input->ProcessTyped("150\n");  // replaces the shown 3; the edit ends on return
    EXPECT_EQ(input->text(), "99") << "the sheep's maximum";
    // The first argument is the table's count, returned when the editor has no entry; 3 is passed
    // here, so 99 can only be the stored value.
    EXPECT_EQ(EnemyEditorManager::Count(3, DisasterLevel::C, EnemyType::Sheep), 99);
    input->ActivateInputField();
    // No return this time, so the edit stays open and the stored 99 holds until
    // DeactivateInputField ends it.
    input->ProcessTyped("1");
    EXPECT_EQ(EnemyEditorManager::Count(3, DisasterLevel::C, EnemyType::Sheep), 99) << "saved when the edit ends";
    input->DeactivateInputField();
    EXPECT_EQ(EnemyEditorManager::Count(3, DisasterLevel::C, EnemyType::Sheep), 1);
    waves->EnemySpawn(DisasterLevel::C);
    t.Step(4);
    EXPECT_EQ(Spawned(), (std::vector<std::string>{"TestSheep@0", "TestRabbit@0", "TestRabbit@1"}));
}

TEST(WavesInEras, TheBossDeerAndSpaceErasSendNoWave) {
    for (const char* era : {"BossDeer", "Space"}) {
        TestHost local;  // one host a row
        engine::SaveFile::DeleteFile();
        ASSERT_TRUE(local.Start(Scene(era, kFourPoints)));
        local.Step();
        EnemyManager::Instance()->EnemySpawn(DisasterLevel::C);
        // As many frames as the full wave of five gets in the Normal era, so an enemy that was
        // merely late would still be seen.
        local.Step(6);
        EXPECT_EQ(SpawnParentManager::Instance()->Enemies->childCount(), 0) << era;
    }
}

TEST_F(Waves, WithoutSpawnPointsAWaveIsLoggedAndSendsNothing) {
    Start("Normal", "");
    waves->EnemySpawn(DisasterLevel::C);
    t.Step(6);
    EXPECT_EQ(enemies->childCount(), 0);
    EXPECT_EQ(waves->EnemyCount, 0);
    EXPECT_TRUE(t.Logged("no spawn points"));
}

TEST_F(Waves, OnlyPoliceDeathsLowerTheCountAndTheLastShowsTheBanner) {
    Start();
    waves->EnemySpawn(DisasterLevel::D);  // three police cars
    // One frame more than the three cars need.
    t.Step(4);
    ASSERT_EQ(waves->EnemyCount, 3);
    waves->DiePoliceCheck(EnemyType::Sheep);
    EXPECT_EQ(waves->EnemyCount, 3) << "not police";
    auto* banner = engine::SceneObject::Find("Time")->GetComponent<engine::Text>();
    waves->DiePoliceCheck(EnemyType::Car_Panda);
    waves->DiePoliceCheck(EnemyType::Car_Panda);
    EXPECT_EQ(waves->EnemyCount, 1);
    EXPECT_TRUE(banner->text.empty());
    // Puts the start 3725 s back: 3600 + 120 + 5, so the banner should read one hour, two minutes
    // and five seconds.
    waves->extinctStartTime = float(engine::Time::realtimeSinceStartup()) - 3725;
    waves->DiePoliceCheck(EnemyType::Car_Panda);
    EXPECT_EQ(waves->EnemyCount, 0);
    EXPECT_EQ(banner->text, "1:02:05");
    // Cleared so that the check below sees a new write and not the text left from before. The
    // count must also stay at 0 and not go negative.
    banner->SetText("");
    waves->DiePoliceCheck(EnemyType::Car_Panda);  // one no wave created
    EXPECT_EQ(waves->EnemyCount, 0);
    EXPECT_EQ(banner->text, "1:02:05") << "the banner shows again";
}

TEST(ExtinctTime, ReadsAsATimeOfDay) {
    // Hours have no leading zero, minutes and seconds have two digits. Whole days drop out: 90000
    // s is 25 hours, less 86400 leaves 3600, so "1:00:00". A negative time reads as zero.
    const std::pair<double, const char*> rows[] = {{0, "0:00:00"},    {425, "0:07:05"},   {3729, "1:02:09"},
                                                   {3725, "1:02:05"}, {90000, "1:00:00"}, {-5, "0:00:00"}};
    for (const auto& [seconds, text] : rows)
        EXPECT_EQ(EnemyManager::ExtinctTimeText(seconds), text) << seconds;
}

TEST_F(Waves, ASixthDeadBodyDestroysTheFirstFiled) {
    Start();
    // A Ref turns false once its object is destroyed, which lets the test ask after a body that is
    // gone.
    std::vector<engine::Ref<engine::SceneObject>> bodies;
    for (int i = 0; i < 6; ++i) {
        bodies.emplace_back(engine::SceneObject::Create(Numbered("Body", i)));
        waves->EnemyDied(*bodies.back()->transform());
    }
    // The step lets a destruction put off to the end of the frame take place before the checks.
    t.Step();
    EXPECT_FALSE(bodies[0]) << "the oldest is gone";
    EXPECT_EQ(SpawnParentManager::Instance()->DiedBodies->childCount(), 5);
}

TEST_F(Waves, TheEditorsFieldsClampAndSaveAndResetShowsTheTableAgain) {
    Start();
    auto* field = engine::FindFirstObjectOfType<EnemyCountChanger>();
    auto* label = field->owner()->GetComponent<engine::Text>();
    EXPECT_EQ(label->text, "3") << "the table's count";
    // Each row is typed into the same field at level C. Numbers are held between 0 and the kind's
    // own maximum; text that is not wholly a number gives 0, so "12x" is not read as 12. The
    // twenty-digit number is too big for 64 bits and must still give the maximum, not wrap or fall
    // to 0. The last Sheep row decides the 42 expected in the save below.
    const struct {
        EnemyType type;
        const char* typed;
        int stored;
    } rows[] = {{EnemyType::Sheep, "150", 99},
                {EnemyType::Rabbit, "150", 20},
                {EnemyType::Car_Panda, "51", 50},
                {EnemyType::Cow_Big, "11", 10},
                {EnemyType::Sheep, "-5", 0},
                {EnemyType::Sheep, "abc", 0},
                {EnemyType::Sheep, "12x", 0},
                {EnemyType::Sheep, "", 0},
                {EnemyType::Sheep, "99999999999999999999", 99},
                {EnemyType::Sheep, "42", 42}};
    for (const auto& r : rows) {
        field->enemyType = r.type;
        field->ValueChanged(r.typed);
        EXPECT_EQ(label->text, std::to_string(r.stored)) << r.typed;
        // No stored count can be -1, so a match proves that an entry exists, even where the
        // expected count is 0.
        EXPECT_EQ(EnemyEditorManager::Count(-1, DisasterLevel::C, r.type), r.stored) << r.typed;
    }
    // Read straight from the save file, past the editor's own copy. The default is empty, so at()
    // throws if an entry was not saved.
    const EnemyCountMap saved = engine::SaveFile::Load(SaveKeyUtility::EnemyCountDictionary, EnemyCountMap{});
    EXPECT_EQ(saved.at(DisasterEnemyStruct{DisasterLevel::C, EnemyType::Sheep}), 42);
    EXPECT_EQ(saved.at(DisasterEnemyStruct{DisasterLevel::C, EnemyType::Rabbit}), 20);
    EXPECT_EQ(EnemyEditorManager::Count(5, DisasterLevel::B, EnemyType::Sheep), 5)
        << "another level keeps the table's";

    field->enemyType = EnemyType::Sheep;
    // The scene gives the editor no list of changers, so the field is added by hand before Reset,
    // after which its label has to show the table's 3 again.
    editor->enemyCountChangers.emplace_back(field);
    editor->Reset();
    EXPECT_EQ(label->text, "3");
    EXPECT_EQ(EnemyEditorManager::Count(3, DisasterLevel::C, EnemyType::Sheep), 3);
    // The default holds one entry on purpose: an empty result then means that an empty dictionary
    // was saved, while a missing key would give back the default and fail.
    EXPECT_TRUE(engine::SaveFile::Load(SaveKeyUtility::EnemyCountDictionary, EnemyCountMap{{{}, 1}}).empty());
}

TEST_F(Waves, AnUnreadableSavedDictionaryLoadsEmpty) {
    engine::SaveFile::DeleteFile();
    // Start() is not used here because it would delete the file. A string is saved under the
    // dictionary's key before the scene starts; the editor must then come up with no entries, and
    // Count returns the 4 it is passed.
    engine::SaveFile::Save(SaveKeyUtility::EnemyCountDictionary, std::string("not a dictionary"));
    ASSERT_TRUE(t.Start(Scene("Normal", kFourPoints)));
    t.Step();
    EXPECT_EQ(EnemyEditorManager::Count(4, DisasterLevel::C, EnemyType::Sheep), 4);
    EXPECT_TRUE(EnemyEditorManager::Instance()->EnemyCountDictionary().empty());
}

}  // namespace
