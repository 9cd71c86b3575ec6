/*
 * Gives bodies forces, shapes, materials and target positions, runs a fixed number of physics
 * steps and compares the resulting velocities and positions with values worked out by hand. Those
 * values fit a step of 0.02 s: 100 on 2 kg for one step gives a speed of 1. Step counts are
 * therefore part of each expectation, and a different step length would shift most of the numbers.
 * Where ground is needed, it is a box centred at -0.5 with height 1, so its top lies at y = 0.
 */
#include <functional>

#include "PhysicsFixture.h"

using namespace engine;
using physics_test::PhysicsTest;

using Bodies = PhysicsTest;

TEST_F(Bodies, ForceModesChangeVelocityAsDocumented) {
    struct Case {
        ForceMode mode;
        float expected;  // x velocity after one step of (100, 0, 0) on 2 kg (impulses: (2, 0, 0))
        float amount;
    };
    // With a step of 0.02, Force gives 100 / 2 * 0.02 = 1 and Acceleration, which ignores mass,
    // 100 * 0.02 = 2. Impulse gives 2 / 2 = 1 and VelocityChange the 2 itself. A mass of 2 rather
    // than 1 is what tells the modes apart.
    const Case cases[] = {
        {ForceMode::Force, 1.0f, 100},          // F / m * dt
        {ForceMode::Acceleration, 2.0f, 100},   // a * dt
        {ForceMode::Impulse, 1.0f, 2},          // J / m
        {ForceMode::VelocityChange, 2.0f, 2},   // dv
    };
    int i = 0;
    for (const Case& c : cases) {
        // The spheres stay in the world for later cases, so they are set 5 apart to keep them from
        // touching.
        SceneObject* o = Sphere("S", {i * 5.0f, 0, 0}, 0.5f, true);
        auto* rb = o->GetComponent<Rigidbody>();
        rb->SetMass(2);
        rb->SetUseGravity(false);
        rb->SetAngularDrag(0);
        Steps(1);
        rb->AddForce({c.amount, 0, 0}, c.mode);
        Steps(1);
        EXPECT_NEAR(rb->velocity().x, c.expected, 1e-3f) << "mode " << static_cast<int>(c.mode);
        ++i;
    }
}

TEST_F(Bodies, TorqueExplosionAndFreezes) {
    SceneObject* spinner = Sphere("Spinner", {0, 0, 0}, 0.5f, true);
    auto* rb = spinner->GetComponent<Rigidbody>();
    rb->SetUseGravity(false);
    Steps(1);
    // VelocityChange leaves out the inertia, so a torque of 3 shows up directly as an angular
    // velocity of 3.
    rb->AddTorque({0, 3, 0}, ForceMode::VelocityChange);
    Steps(1);
    EXPECT_NEAR(rb->angularVelocity().y, 3.0f, 0.05f);

    SceneObject* near = Sphere("Near", {10, 0, 0}, 0.5f, true);
    SceneObject* far = Sphere("Far", {30, 0, 0}, 0.5f, true);
    for (auto* o : {near, far}) o->GetComponent<Rigidbody>()->SetUseGravity(false);
    Steps(1);
    // The blast is centred at x = 8 with radius 5: the near sphere is 2 away, the far one 22.
    // Gravity is off and nothing else pushes the far one, so its x velocity can be compared with
    // exactly 0.
    for (auto* o : {near, far})
        o->GetComponent<Rigidbody>()->AddExplosionForce(10, {8, 0, 0}, 5, 0, ForceMode::Impulse);
    Steps(1);
    EXPECT_GT(near->GetComponent<Rigidbody>()->velocity().x, 1.0f);  // pushed away, weakened by distance
    EXPECT_LT(near->GetComponent<Rigidbody>()->velocity().x, 10.0f);
    EXPECT_EQ(far->GetComponent<Rigidbody>()->velocity().x, 0.0f);  // out of range

    // Gravity stays on for this sphere, so only the frozen Y axis keeps it at height 5. At speed
    // 5, 20 steps of 0.02 s carry it about 2 units, past the 51 asked for.
    SceneObject* rail = Sphere("Rail", {50, 5, 0}, 0.5f, true);
    rail->GetComponent<Rigidbody>()->SetConstraints(kFreezePositionY);
    rail->GetComponent<Rigidbody>()->AddForce({5, 0, 0}, ForceMode::VelocityChange);
    Steps(20);
    EXPECT_NEAR(rail->transform()->position().y, 5.0f, 1e-4f);
    EXPECT_GT(rail->transform()->position().x, 51.0f);
}

TEST_F(Bodies, ShapesRestAtTheirSizeOnTheGround) {
    struct Case {
        const char* name;
        std::function<void(SceneObject*)> build;
        // Height of the object's origin at rest, not of its collider. The offset sphere has its
        // centre 1 above the origin, so the origin ends at 0.5 - 1 = -0.5.
        float restY;
    };
    const std::vector<Vector3> cube = {{-.5f, -.5f, -.5f}, {.5f, -.5f, -.5f}, {.5f, .5f, -.5f}, {-.5f, .5f, -.5f},
                                       {-.5f, -.5f, .5f},  {.5f, -.5f, .5f},  {.5f, .5f, .5f},  {-.5f, .5f, .5f}};
    // Twelve triangles, two for each face. Corners 0 to 3 form the side at z = -0.5 and 4 to 7 the
    // side at z = 0.5.
    const std::vector<int> tris = {0, 1, 2, 0, 2, 3, 4, 6, 5, 4, 7, 6, 0, 4, 5, 0, 5, 1,
                                   3, 2, 6, 3, 6, 7, 0, 3, 7, 0, 7, 4, 1, 5, 6, 1, 6, 2};
    const Case cases[] = {
        {"box", [](SceneObject* o) { o->AddComponent<BoxCollider>(); }, 0.5f},
        {"scaled box", [](SceneObject* o) {
             o->transform()->SetLocalScale({2, 2, 2});
             o->AddComponent<BoxCollider>();
         }, 1.0f},
        {"sphere", [](SceneObject* o) { o->AddComponent<SphereCollider>(); }, 0.5f},
        {"lying capsule", [](SceneObject* o) {
             auto* c = o->AddComponent<CapsuleCollider>();
             c->SetRadius(0.25f);
             // Laid along the x axis, the capsule rests on its side, so its height is just the
             // radius.
             c->SetDirection(0);
         }, 0.25f},
        {"offset sphere", [](SceneObject* o) { o->AddComponent<SphereCollider>()->SetCenter({0, 1, 0}); }, -0.5f},
        {"convex mesh", [&](SceneObject* o) {
             auto* m = o->AddComponent<MeshCollider>();
             m->SetConvex(true);
             m->SetMesh(cube, tris);
         }, 0.5f},
    };
    Box("Ground", {0, -0.5f, 0}, {200, 1, 200});
    std::vector<SceneObject*> objects;
    float x = 0;
    for (const Case& c : cases) {
        SceneObject* o = SceneObject::Create(c.name);
        o->transform()->SetPosition({x, 3, 0});
        // The body comes first, so each build adds its collider, and the scaled box its scale, to
        // an object that already has a Rigidbody.
        o->AddComponent<Rigidbody>();
        c.build(o);
        objects.push_back(o);
        x += 6;
    }
    Steps(150);
    // Objects were pushed in the order of the cases, so one index serves both arrays.
    for (size_t i = 0; i < objects.size(); ++i)
        EXPECT_NEAR(objects[i]->transform()->position().y, cases[i].restY, 0.06f) << cases[i].name;
}

TEST_F(Bodies, BouncinessDecidesTheRebound) {
    Box("Ground", {0, -0.5f, 0}, {40, 1, 40})->GetComponent<BoxCollider>()->SetMaterial({0.6f, 0.6f, 1});
    // Both balls drop from the same height onto the same ground; only this one also carries the
    // ground's material.
    SceneObject* bouncy = Sphere("Bouncy", {0, 5, 0}, 0.5f, true);
    bouncy->GetComponent<SphereCollider>()->SetMaterial({0.6f, 0.6f, 1});
    SceneObject* dead = Sphere("Dead", {5, 5, 0}, 0.5f, true);
    float bouncyPeak = 0, deadPeak = 0;
    bool landed = false;
    for (int i = 0; i < 150; ++i) {
        Steps(1);
        // Peaks count only after the bouncy ball first moves upwards, since the starting height of
        // 5 would otherwise be the peak of both. The dead ball falls just as far, so it has landed
        // by then too.
        if (bouncy->GetComponent<Rigidbody>()->velocity().y > 0) landed = true;
        if (landed) {
            bouncyPeak = std::max(bouncyPeak, bouncy->transform()->position().y);
            deadPeak = std::max(deadPeak, dead->transform()->position().y);
        }
    }
    EXPECT_GT(bouncyPeak, 3.0f);
    // At rest the centre is at 0.5, so the dead ball may rise by less than half a unit.
    EXPECT_LT(deadPeak, 1.0f);
}

TEST_F(Bodies, KinematicBodyFollowsMovePositionAndPushesDynamicOnes) {
    SceneObject* pusher = Box("Pusher", {0, 0.5f, 0}, {1, 1, 1}, true);
    auto* rb = pusher->GetComponent<Rigidbody>();
    rb->SetKinematic(true);
    rb->SetUseGravity(false);
    Box("Ground", {0, -0.5f, 0}, {40, 1, 40});
    SceneObject* crate = Box("Crate", {2, 0.5f, 0}, {1, 1, 1}, true);
    Steps(5);
    // Each step moves the target by 0.08, ending at 50 * 0.08 = 4. The boxes are 1 wide, so they
    // touch once the pusher's centre reaches 1, and the crate should end near 5; 4.8 leaves room
    // for some overlap.
    for (int i = 1; i <= 50; ++i) {
        rb->MovePosition({i * 0.08f, 0.5f, 0});
        Steps(1);
    }
    EXPECT_NEAR(pusher->transform()->position().x, 4.0f, 1e-4f);
    EXPECT_GT(crate->transform()->position().x, 4.8f);
}
