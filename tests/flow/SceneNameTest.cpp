/*
 * Loads ten named scenes one after another in a single host and checks that each is in the build
 * list, keeps its name and logs no authoring errors. The build list has to be loaded before the
 * loop looks up any index.
 */
#include "flow/SceneName.h"

#include <gtest/gtest.h>

#include "TestHost.h"
#include "engine/core/Scene.h"
#include "engine/scene/SceneManager.h"

namespace {

TEST(SceneName, EveryNamedSceneIsInTheBuildListAndLoadsCleanly) {
    TestHost t;
    ASSERT_TRUE(t.StartEmpty());
    ASSERT_TRUE(engine::SceneManager::LoadBuildList());
    const char* names[] = {SceneName::Title,     SceneName::LoadScene,          SceneName::CharacterEdit,
                           SceneName::City,      SceneName::CityFuture,         SceneName::CityFutureBossDeer,
                           SceneName::CityFutureBossDeer2, SceneName::Hospital, SceneName::Space,
                           SceneName::Credits};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        EXPECT_GE(engine::SceneManager::BuildIndexOf(name), 0);
        // Cleared for each scene so that an earlier scene's message is not blamed on this one.
        t.ClearLog();
        engine::Scene* scene = engine::SceneManager::LoadSceneNow(name);
        ASSERT_NE(scene, nullptr);
        EXPECT_EQ(scene->name(), name);
        EXPECT_FALSE(t.Logged("unknown component")) << "authoring error in " << name;
        EXPECT_FALSE(t.Logged("unresolved reference")) << "authoring error in " << name;
        EXPECT_FALSE(t.Logged("unknown method")) << "authoring error in " << name;
        t.Step();
    }
}

}  // namespace
