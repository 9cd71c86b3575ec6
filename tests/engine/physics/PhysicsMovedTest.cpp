// The physics world follows every kind of move of a resting scene, though a step only looks
// at what moved: a static's own transform, its parent's, a layer change and a teleported body.
#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

#include "TestHost.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"

using namespace engine;

namespace {
struct Case {
    const char* what;
    std::function<void(SceneObject& wall, SceneObject& holder)> change;
    Vector3 rayFrom;  // a ray along +z from here hits the wall after the change
    uint32_t mask;
};
}  // namespace

TEST(PhysicsMoves, AStepSeesEveryMoveOfAStillScene) {
    const Case cases[] = {
        {"own transform",
         [](SceneObject& w, SceneObject&) {
             w.transform()->SetPosition({20, 0, 5});
         },
         {20, 0, 0},
         Physics::kDefaultRaycastLayers},
        {"parent's transform",
         [](SceneObject&, SceneObject& h) {
             h.transform()->SetPosition({-20, 0, 0});
         },
         {-20, 0, 0},
         Physics::kDefaultRaycastLayers},
        {"layer", [](SceneObject& w, SceneObject&) { w.SetLayer(8); }, {0, 0, 0}, 1u << 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestHost t;
        ASSERT_TRUE(t.StartEmpty());
        SceneObject* holder = SceneObject::Create("Holder");
        SceneObject* wall = SceneObject::Create("Wall");
        wall->transform()->SetParent(holder->transform());
        wall->transform()->SetPosition({0, 0, 5});
        wall->AddComponent<BoxCollider>()->SetSize({2, 2, 1});
        t.Step(5);  // settled: nothing moves
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 20));
        c.change(*wall, *holder);
        t.Step(2);
        EXPECT_TRUE(Physics::Raycast(c.rayFrom, {0, 0, 1}, hit, 20, c.mask));
        EXPECT_EQ(hit.collider, wall->GetComponent<BoxCollider>());
    }
}

TEST(PhysicsMoves, ASleepingBodySetElsewhereByCodeIsTeleported) {
    TestHost t;
    ASSERT_TRUE(t.StartEmpty());
    SceneObject* ground = SceneObject::Create("Ground");
    ground->transform()->SetPosition({0, -0.5f, 0});
    ground->AddComponent<BoxCollider>()->SetSize({50, 1, 50});
    SceneObject* box = SceneObject::Create("Box");
    box->transform()->SetPosition({0, 0.5f, 0});
    box->AddComponent<Rigidbody>();
    box->AddComponent<BoxCollider>();
    t.Step(200);  // asleep on the ground
    box->transform()->SetPosition({10, 0.5f, 0});
    t.Step(2);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({10, 5, 0}, {0, -1, 0}, hit, 10));
    EXPECT_EQ(hit.collider, box->GetComponent<BoxCollider>());
    EXPECT_NEAR(box->transform()->position().x, 10, 1e-3f);
}

// A static moved away from under a sleeping body wakes it, and only the bodies near it; the
// same with so many sleeping bodies about (floating ones, off to both sides, some wide) that
// the broadphase is asked.
TEST(PhysicsMoves, AMovedStaticWakesTheSleepersItTouchesOnly) {
    for (int others : {0, 300}) {
        SCOPED_TRACE(others);
        TestHost t;
        ASSERT_TRUE(t.StartEmpty());
        std::vector<Rigidbody*> floating;
        for (int i = 0; i < others; ++i) {
            SceneObject* o = SceneObject::Create("Other");
            const float side = i % 2 ? 1.0f : -1.0f;
            o->transform()->SetPosition({side * (40.0f + 3.0f * static_cast<float>(i)), 0, 0});
            auto* rb = o->AddComponent<Rigidbody>();
            rb->SetUseGravity(false);
            floating.push_back(rb);
            o->AddComponent<BoxCollider>()->SetSize({i % 10 == 0 ? 30.0f : 1.0f, 1, 1});
        }
        auto rest = [](const char* name, float x, float width) {
            SceneObject* pad = SceneObject::Create(name);
            pad->transform()->SetPosition({x, -0.5f, 0});
            pad->AddComponent<BoxCollider>()->SetSize({4, 1, 4});
            SceneObject* box = SceneObject::Create("Box");
            box->transform()->SetPosition({x, 0.5f, 0});
            box->AddComponent<BoxCollider>()->SetSize({width, 1, 1});
            return std::pair{pad, box->AddComponent<Rigidbody>()};
        };
        // A plank reaching far past the pad's left edge: it starts left of where the pad is.
        auto [pad, near] = rest("Pad", 0, 16);
        auto [farPad, far] = rest("Far Pad", 20, 1);
        t.Step(200);
        ASSERT_TRUE(near->IsSleeping());
        ASSERT_TRUE(far->IsSleeping());
        pad->transform()->SetPosition({0, -3.5f, 0});
        t.Step(40);
        EXPECT_LT(near->position().y, -1.0f);  // woken, and fell onto the lowered pad
        EXPECT_TRUE(far->IsSleeping());
        for (Rigidbody* rb : floating) ASSERT_TRUE(rb->IsSleeping());
    }
}
