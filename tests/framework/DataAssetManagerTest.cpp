/*
 * Checks the game's data assets in two ways: loaded directly by path, where the loader's error
 * list is the result, and through DataAssetManager's static getters in a running host. The direct
 * route covers both the shipped files and deliberately broken ones, whose messages must name file,
 * row and field. The getter route needs a manager object, which comes with the container at
 * start-up and outlives scene changes. Enum-indexed lists must hold one row per value in value
 * order, because readers use the enum's number as the index.
 */
#include "framework/DataAssetManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DataDir.h"
#include "TestHost.h"
#include "engine/core/Scene.h"
#include "engine/scene/SceneManager.h"

namespace {

// Loads the asset for its messages alone and drops the result. An empty list means that the file
// was read without complaint.
template <class T>
std::vector<std::string> ErrorsOf(const std::string& path) {
    std::vector<std::string> errors;
    engine::DataAsset<T>::Load(path, &errors);
    return errors;
}

// Matches a part of a line, so the expected text may leave out what the loader puts before or
// after it.
bool AnyContains(const std::vector<std::string>& lines, const std::string& text) {
    for (const auto& l : lines)
        if (l.find(text) != std::string::npos) return true;
    return false;
}

TEST(DataAssetManager, ShippedAssetsLoadCleanly) {
    // Declared before the host so that it is destroyed after it, as locals go in reverse order.
    // The host's configuration comes from this object.
    DataDir dir;
    TestHost t(dir.Config());
    // Comparing with an empty list instead of asking empty() makes a failure print the messages
    // themselves.
    EXPECT_EQ(ErrorsOf<VORRELSettingScriptable>("data/VORRELSetting"), std::vector<std::string>{});
    EXPECT_EQ(ErrorsOf<DeerAttackDataScriptable>("data/DeerAttackData"), std::vector<std::string>{});
    EXPECT_EQ(ErrorsOf<EnemyDataScriptable>("data/EnemyData"), std::vector<std::string>{});
    EXPECT_EQ(ErrorsOf<EffectDataScriptable>("data/EffectData"), std::vector<std::string>{});
    EXPECT_EQ(ErrorsOf<ConstantScriptable>("data/Constant"), std::vector<std::string>{});
    EXPECT_EQ(ErrorsOf<TVManData>("data/TVManData"), std::vector<std::string>{});
}

// The real start-up: the container template carries the manager and its six assets.
TEST(DataAssetManager, ContainerTemplateHandsOutTheAssetsInEveryScene) {
    DataDir dir;
    // With `true` the manager exists even in an empty scene. GettersAnswerNullWithoutAManager uses
    // the plain Config() and finds none.
    TestHost t(dir.Config(true));
    ASSERT_TRUE(t.StartEmpty());
    ASSERT_NE(DataAssetManager::Instance(), nullptr);

    const auto* attacks = DataAssetManager::DeerAttackData();
    ASSERT_NE(attacks, nullptr);
    ASSERT_EQ(attacks->AttackList.size(), 35u);
    // Row i must describe attack number i. With 35 rows the last index is 34, and a shifted row
    // would give every reader after it the wrong attack.
    for (size_t i = 0; i < attacks->AttackList.size(); ++i)
        EXPECT_EQ(static_cast<size_t>(attacks->AttackList[i].dAttackType), i);
    EXPECT_EQ(attacks->AttackList[static_cast<int>(DAttackType::Grenade)].effectType, EffectType::Explosion_Grenade);

    const auto* enemies = DataAssetManager::EnemyData();
    ASSERT_NE(enemies, nullptr);
    EXPECT_EQ(enemies->EnemyList.size(), 32u);
    EXPECT_EQ(enemies->EnemySpawnList.size(), 6u);
    EXPECT_EQ(enemies->EnemySpawnList_Future.size(), 6u);
    const auto* effects = DataAssetManager::EffectData();
    ASSERT_NE(effects, nullptr);
    EXPECT_EQ(effects->EffectList.size(), 22u);
    EXPECT_EQ(effects->EffectGunList.size(), 22u);
    ASSERT_NE(DataAssetManager::Constant(), nullptr);
    EXPECT_GT(DataAssetManager::Constant()->FORCE_SMALL, 0);
    ASSERT_NE(DataAssetManager::VORRELSetting(), nullptr);
    EXPECT_TRUE(DataAssetManager::VORRELSetting()->UIActive);
    EXPECT_FALSE(DataAssetManager::VORRELSetting()->NoDamage);
    ASSERT_NE(DataAssetManager::TVManData(), nullptr);
    EXPECT_EQ(DataAssetManager::TVManData()->TVChangeInterval, 3);

    // It lives under the container, so the next scene still has it.
    engine::SceneManager::LoadScene("Title");
    // The new scene is not active at once, so two frames pass before its name is checked.
    t.Step(2);
    ASSERT_EQ(engine::SceneManager::GetActiveScene()->name(), "Title");
    EXPECT_NE(DataAssetManager::EnemyData(), nullptr);
}

TEST(DataAssetManager, GettersAnswerNullWithoutAManager) {
    DataDir dir;
    TestHost t(dir.Config());
    ASSERT_TRUE(t.StartEmpty());
    EXPECT_EQ(DataAssetManager::DeerAttackData(), nullptr);
    EXPECT_STREQ(ConstantScriptable::Tag_Grabbable, "Grabbable");  // constants need no manager
}

TEST(DataAssetManager, LoadingErrorsNameTheFileAndTheRow) {
    DataDir dir;
    TestHost t(dir.Config());
    struct Case {
        const char* asset;
        const char* expected;
    };
    // Each broken file has its own kind of fault. In AttackSwapped, row 1 describes Beam (2) where
    // Foot (1) belongs, so the position is checked as well as the name.
    const Case cases[] = {
        {"AttackMissingRow", "data/bad/AttackMissingRow.json: AttackList[34]: missing row for DAttackType Shot2 (34)"},
        {"AttackUnknownName", "data/bad/AttackUnknownName.json: AttackList[1].effectType: unknown EffectType \"Explode\""},
        {"AttackUnknownNumber", "data/bad/AttackUnknownNumber.json: AttackList[2].dAttackType: unknown DAttackType 99"},
        {"AttackWrongType", "data/bad/AttackWrongType.json: AttackList[3].Damage: expected a number"},
        {"AttackSwapped",
         "data/bad/AttackSwapped.json: AttackList[1]: row describes Beam (2), expected DAttackType Foot (1)"},
    };
    for (const auto& c : cases) {
        auto errors = ErrorsOf<DeerAttackDataScriptable>(std::string("data/bad/") + c.asset);
        // The errors[0] in the message is guarded because a file that wrongly loads without errors
        // leaves the list empty.
        EXPECT_TRUE(AnyContains(errors, c.expected)) << c.asset << ": " << (errors.empty() ? "no error" : errors[0]);
    }
    // The list needs six rows, 0 to 5, and the last one, S, is absent.
    auto errors = ErrorsOf<EnemyDataScriptable>("data/bad/EnemyMissingSpawnRow");
    EXPECT_TRUE(AnyContains(errors, "EnemySpawnList_Future[5]: missing row for DisasterLevel S (5)"));
    // One missing row must give one message, with no follow-up errors from the other lists.
    EXPECT_EQ(errors.size(), 1u);
}

}  // namespace
