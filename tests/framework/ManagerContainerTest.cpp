/*
 * Checks that start-up creates one ManagerContainer, that it survives a scene change along with
 * its managers, and that a second one placed in a scene gives way to it.
 */
#include "framework/ManagerContainer.h"

#include <gtest/gtest.h>

#include "TestHost.h"
#include "engine/core/Scene.h"
#include "engine/scene/SceneManager.h"
#include "framework/SpawnParentManager.h"
#include "framework/UpdateManager.h"

namespace {

TEST(ManagerContainer, StartupHookCreatesTheContainerWhichOutlivesSceneLoads) {
    TestHost t(TestHost::WithStartupHooks());
    ASSERT_TRUE(t.StartFromBuildList());
    ASSERT_NE(ManagerContainer::Instance(), nullptr);
    EXPECT_NE(UpdateManager::Instance(), nullptr);
    t.Step();
    EXPECT_TRUE(t.Logged("ManagerContainer Start"));
    // The reference is taken before the scene change, so it is still true afterwards only if this
    // very container survived, not a newly made one.
    engine::Ref<ManagerContainer> container(ManagerContainer::Instance());
    engine::SceneManager::LoadScene("City");
    t.Step();
    EXPECT_EQ(engine::SceneManager::GetActiveScene()->name(), "City");
    EXPECT_TRUE(container);
    EXPECT_EQ(container->owner()->scene()->name(), "DontDestroyOnLoad");
    ASSERT_NE(SpawnParentManager::Instance(), nullptr);
    EXPECT_EQ(SpawnParentManager::Instance()->Enemies->owner()->name(), "Enemies");
}

TEST(ManagerContainer, ACopyPlacedInASceneRemovesItself) {
    TestHost t(TestHost::WithStartupHooks());
    ASSERT_TRUE(t.Start(R"J({"objects": [{"template": "Prefabs/ManagerContainer (DontDestroy)", "name": "Copy"}]})J"));
    // The hook's container already exists, so the copy has two frames to remove itself.
    t.Step(2);
    EXPECT_EQ(engine::SceneObject::Find("Copy"), nullptr);
    EXPECT_EQ(engine::FindObjectsOfType<ManagerContainer>().size(), 1u);
}

}  // namespace
