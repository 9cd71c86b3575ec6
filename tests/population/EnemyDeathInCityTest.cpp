// What an enemy's death reaches in the real City: the thrill meter, the police count and the
// dead-body parent.
#include <gtest/gtest.h>

#include "TestHost.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "flow/ThrillManager.h"
#include "framework/SpawnParentManager.h"
#include "population/EnemyController.h"
#include "population/EnemyManager.h"

namespace {

TEST(EnemyDeathInCity, ADeathFillsTheMeterLowersThePoliceCountAndFilesTheBodyOnce) {
    TestHost t{TestHost::StartingOn("City")};
    ASSERT_TRUE(t.StartFromBuildList());
    t.Step(2);
    ThrillManager* thrill = ThrillManager::Instance();
    EnemyManager* waves = EnemyManager::Instance();
    SpawnParentManager* parents = SpawnParentManager::Instance();
    ASSERT_TRUE(thrill && waves && parents && parents->DiedBodies);
    engine::SceneObject* police = engine::SceneObject::Find("Police");
    ASSERT_NE(police, nullptr);
    auto* enemy = police->GetComponent<EnemyController>();
    ASSERT_NE(enemy, nullptr);
    ASSERT_TRUE(EnemyManager::IsPolice(enemy->enemyType));

    // Without its ragdoll rig the officer leaves its dead-body template in its place.
    enemy->puppet = nullptr;
    waves->EnemyCount = 3;
    const float before = thrill->CurrentThrill;
    const float durability = enemy->Durability;
    const int bodies = parents->DiedBodies->childCount();
    enemy->Die(true);
    enemy->Die(true);  // reached twice: nothing more
    t.Step();
    EXPECT_FLOAT_EQ(thrill->CurrentThrill, before + durability + 0.3f);
    EXPECT_EQ(waves->EnemyCount, 2);
    EXPECT_EQ(parents->DiedBodies->childCount(), bodies + 1);
    EXPECT_EQ(engine::SceneObject::Find("Police"), nullptr);
}

}  // namespace
