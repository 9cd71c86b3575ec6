/*
 * Loads a small scene from JSON, lets it settle and checks that the authored sizes, masses, layer
 * and joint took effect, then does the same for a copy of the crate.
 */
#include "PhysicsFixture.h"

using namespace engine;

// Bodies, colliders and joints authored in a scene file.
TEST(PhysicsScene, ComponentsAuthoredInJsonSimulate) {
    TestHost t;
    ASSERT_TRUE(t.Start(R"({"objects": [
        {"name": "Ground", "layer": 8, "components": [{"type": "BoxCollider", "fields": {"size": [20, 1, 20]}}]},
        {"name": "Crate", "transform": {"position": [0, 4, 0]}, "components": [
            {"type": "Rigidbody", "fields": {"mass": 2, "drag": 0.1}},
            {"type": "BoxCollider", "fields": {"size": [1, 1, 1], "material": {"bounciness": 0}}}]},
        {"name": "Lamp", "transform": {"position": [4, 3, 0]}, "components": [
            {"type": "Rigidbody", "fields": {}},
            {"type": "SphereCollider", "fields": {"radius": 0.2}},
            {"type": "SpringJoint", "fields": {"maxDistance": 0.5, "spring": 500, "damper": 10}}]}]})"));
    t.Step(120, Time::fixedDeltaTime());
    SceneObject* crate = SceneObject::Find("Crate");
    ASSERT_NE(crate, nullptr);
    // The ground is centred at y = 0 and 1 thick, so its top is at 0.5 and the crate's centre
    // rests half a unit above that.
    EXPECT_NEAR(crate->transform()->position().y, 1.0f, 0.05f);
    EXPECT_FLOAT_EQ(crate->GetComponent<Rigidbody>()->mass(), 2.0f);
    SceneObject* lamp = SceneObject::Find("Lamp");
    EXPECT_NEAR(lamp->transform()->position().y, 2.5f, 0.1f);  // hangs at the end of its spring
    RaycastHit h;
    // The mask is looked up by name while the scene gives the number 8, so the hit also shows that
    // the two agree. The ray comes down at x = 5, z = 5, clear of crate and lamp.
    ASSERT_TRUE(Physics::Raycast({5, 5, 5}, {0, -1, 0}, h, 10, LayerMask::GetMask({"Ground"})));
    EXPECT_EQ(h.gameObject->name(), "Ground");

    // A copy carries its body and collider settings.
    SceneObject* copy = Instantiate(crate, {-5, 6, 0}, Quaternion::Identity());
    t.Step(120, Time::fixedDeltaTime());
    EXPECT_NEAR(copy->transform()->position().y, 1.0f, 0.05f);
    EXPECT_FLOAT_EQ(copy->GetComponent<Rigidbody>()->mass(), 2.0f);
}
