/*
 * Checks that RaycastAndDraw gives the same hits with or without debug drawing, and that lines
 * appear only when the settings asset asks for them. The fixture builds a wall and a trigger in
 * front of it; each test then chooses the settings and casts along z.
 */
#include <gtest/gtest.h>

#include "TestHost.h"
#include "engine/core/SceneObject.h"
#include "engine/data/DataAsset.h"
#include "engine/physics/Collider.h"
#include "engine/render/DebugDraw.h"
#include "framework/DataAssetManager.h"
#include "framework/PhysicsExtentsion.h"

using namespace engine;

namespace {

// The wall's centre is at z 5 and its front face at 4.5, the distance the tests expect. The
// trigger at z 2 lies in the way, so a shorter distance would mean that it was hit.
class RaycastAndDraw : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(t.StartEmpty());
        auto* wall = SceneObject::Create("Wall");
        wall->transform()->SetPosition({0, 0, 5});
        wall->AddComponent<BoxCollider>();
        auto* zone = SceneObject::Create("Zone");
        zone->transform()->SetPosition({0, 0, 2});
        zone->AddComponent<BoxCollider>()->SetTrigger(true);  // ignored
    }
    // The scene's settings asset: the shipped one or one with the debug switch on.
    void Settings(const char* path) {
        // The static getter finds the settings through this manager, so creating it in the scene
        // is enough to switch them.
        auto* manager = SceneObject::Create("Data")->AddComponent<DataAssetManager>();
        manager->vORRELSetting = DataAsset<VORRELSettingScriptable>::Load(path);
        ASSERT_NE(DataAssetManager::VORRELSetting(), nullptr);
    }
    TestHost t;
};

TEST_F(RaycastAndDraw, DrawsBlueToTheHitOrGreenAlongTheMissForATenthOfASecond) {
    Settings("data/DebugSettingsOn");
    RaycastHit hit;
    // The direction has length 2, yet the distance must come out as 4.5, so it is measured in
    // world units and not in multiples of the direction.
    ASSERT_TRUE(PhysicsExtentsion::RaycastAndDraw(Ray{{0, 0, 0}, {0, 0, 2}}, hit, 10, -1));
    EXPECT_EQ(hit.gameObject->name(), "Wall");
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
    ASSERT_EQ(DebugDraw::lines().size(), 1u);
    const DebugLine& blue = DebugDraw::lines()[0];
    EXPECT_EQ(blue.color, (Color{0, 0, 1, 1}));
    EXPECT_NEAR(blue.to.z, 4.5f, 1e-3f);
    EXPECT_FALSE(blue.depthTest);

    EXPECT_FALSE(PhysicsExtentsion::RaycastAndDraw({0, 0, 0}, {0, 0, 2}, hit, 3, -1));        // too short
    EXPECT_FALSE(PhysicsExtentsion::RaycastAndDraw({0, 0, 0}, {0, 0, 2}, hit, 10, 1 << 8));   // masked out
    // Misses add a line too: one blue from the hit and two green. The first green one ends at z 3,
    // the cast's length, and not at 6.
    ASSERT_EQ(DebugDraw::lines().size(), 3u);
    const DebugLine& green = DebugDraw::lines()[1];
    EXPECT_EQ(green.color, (Color{0, 1, 0, 1}));
    EXPECT_NEAR(green.to.z, 3.0f, 1e-4f);

    t.Step(3, 1.0f / 60);  // 0.05 s: still shown
    EXPECT_EQ(DebugDraw::lines().size(), 3u);
    // Seven frames in all make 7/60, about 0.117 s.
    t.Step(4, 1.0f / 60);  // past 0.1 s
    EXPECT_TRUE(DebugDraw::lines().empty());
}

// The shipped settings (and a scene without them) cast the same rays but draw nothing.
TEST_F(RaycastAndDraw, DrawsNothingWhileTheDebugSwitchIsOff) {
    // The order matters: the first pass runs with no manager in the scene, and the one added in
    // the second pass stays.
    for (bool shipped : {false, true}) {
        if (shipped) Settings("data/VORRELSetting");
        RaycastHit hit;
        EXPECT_TRUE(PhysicsExtentsion::RaycastAndDraw({0, 0, 0}, {0, 0, 1}, hit, 10, -1)) << shipped;
        EXPECT_NEAR(hit.distance, 4.5f, 1e-3f) << shipped;
        EXPECT_FALSE(PhysicsExtentsion::RaycastAndDraw({0, 0, 0}, {0, 0, 1}, hit, 3, -1)) << shipped;
        EXPECT_TRUE(DebugDraw::lines().empty()) << shipped;
    }
}

}  // namespace
