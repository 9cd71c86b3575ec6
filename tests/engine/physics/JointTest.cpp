/*
 * Builds small scenes with the fixture's builders, hangs a joint component on one body, ties it to
 * a second body or leaves it tied to the world, steps the host and then judges the joint by the
 * positions, angles and velocities that come out. Kinematic bodies serve as fixed ends, since
 * gravity and joint forces do not move them. The results are settled simulation states, so the
 * checks use tolerances and depend on enough steps having run. At 50 steps a second, 150 steps are
 * three seconds.
 */
#include "PhysicsFixture.h"
#include "engine/physics/Joints.h"

using namespace engine;
using physics_test::PhysicsTest;

using Joints = PhysicsTest;

TEST_F(Joints, HingeSwingsAboutItsAxisAndHoldsItsLimits) {
    // A door: a 1 m bar hanging sideways from a world hinge about z; gravity swings it down.
    SceneObject* bar = Box("Bar", {0.5f, 0, 0}, {1, 0.1f, 0.1f}, true);
    auto* hinge = bar->AddComponent<HingeJoint>();
    // In the bar's own space: with its centre at x = 0.5, the anchor lands on the world origin,
    // which is why the pin is measured against zero below.
    hinge->SetAnchor({-0.5f, 0, 0});
    hinge->SetAxis({0, 0, 1});
    hinge->SetUseLimits(true);
    hinge->SetLimits({-30, 30, 0});
    Steps(150);
    float angle = std::fabs(hinge->angle());
    // The bar should rest against its 30 degree stop. The range leaves room for a soft limit, and
    // fabs drops the sign, so the direction is checked separately below.
    EXPECT_GT(angle, 25.0f);
    EXPECT_LT(angle, 32.0f);
    // Still pinned at the anchor, and only turned about z.
    Vector3 pin = bar->transform()->TransformPoint({-0.5f, 0, 0});
    EXPECT_LT(Vector3::Distance(pin, {0, 0, 0}), 0.02f);
    EXPECT_NEAR(bar->transform()->position().z, 0.0f, 0.01f);
    Vector3 along = bar->transform()->right();
    // A downward swing gives the bar's right axis a negative y, so negating it makes the angle
    // positive: at (0.866, -0.5) this is atan2(0.5, 0.866), 30 degrees. A bar resting on the upper
    // stop would give -30 and fail.
    EXPECT_NEAR(std::atan2(-along.y, along.x) * kRad2Deg, 30.0f, 2.5f);

    // A collider added later rebuilds the body; the hinge keeps its pin and its limits.
    SceneObject* lamp = SceneObject::Create("Lamp");
    lamp->transform()->SetParent(bar->transform(), false);
    lamp->transform()->SetLocalPosition({0.5f, 0, 0});
    lamp->AddComponent<SphereCollider>()->SetRadius(0.2f);
    Steps(50);
    pin = bar->transform()->TransformPoint({-0.5f, 0, 0});
    EXPECT_LT(Vector3::Distance(pin, {0, 0, 0}), 0.02f);
    EXPECT_LT(std::fabs(hinge->angle()), 32.0f);
    along = bar->transform()->right();
    EXPECT_NEAR(std::atan2(-along.y, along.x) * kRad2Deg, 30.0f, 2.5f);
}

TEST_F(Joints, HingeBetweenTwoBodiesAndItsMotor) {
    SceneObject* base = Box("Base", {0, 0, 0}, {1, 1, 1}, true);
    base->GetComponent<Rigidbody>()->SetKinematic(true);
    SceneObject* wheel = Box("Wheel", {0, 0, 1}, {0.5f, 0.5f, 0.5f}, true);
    // Without gravity the motor alone turns the wheel, so its speed can be compared with the
    // target directly.
    wheel->GetComponent<Rigidbody>()->SetUseGravity(false);
    auto* hinge = wheel->AddComponent<HingeJoint>();
    hinge->SetConnectedBody(base->GetComponent<Rigidbody>());
    hinge->SetAxis({0, 0, 1});
    hinge->SetUseMotor(true);
    hinge->SetMotor({90, 100});  // degrees per second
    Steps(50);  // one second
    Vector3 w = wheel->GetComponent<Rigidbody>()->angularVelocity();
    EXPECT_NEAR(w.z * kRad2Deg, 90.0f, 5.0f);
    EXPECT_NEAR(Vector3::Distance(wheel->transform()->position(), {0, 0, 1}), 0.0f, 0.02f);
}

TEST_F(Joints, SpringHoldsItsMaxDistanceAndItsStrengthChangesAtRunTime) {
    SceneObject* anchor = Box("Anchor", {0, 5, 0}, {0.2f, 0.2f, 0.2f}, true);
    anchor->GetComponent<Rigidbody>()->SetKinematic(true);
    // Starts at the anchor's own centre, so it has a metre of slack to fall through before the
    // spring begins to pull.
    SceneObject* weight = Sphere("Weight", {0, 5, 0}, 0.2f, true);
    auto* spring = weight->AddComponent<SpringJoint>();
    spring->SetConnectedBody(anchor->GetComponent<Rigidbody>());
    spring->SetMaxDistance(1.0f);
    spring->SetSpring(2000);
    spring->SetDamper(20);
    Steps(200);
    float d = Vector3::Distance(weight->transform()->position(), {0, 5, 0});
    // At 2000 the stretch is 9.81 / 2000, about 5 mm at 1 kg, so the weight hangs very near the
    // maximum distance of 1 m.
    EXPECT_GT(d, 0.95f);
    EXPECT_LT(d, 1.05f);
    spring->SetSpring(20);  // weaker: it stretches further (g / k = 0.49 m at 1 kg)
    Steps(250);
    d = Vector3::Distance(weight->transform()->position(), {0, 5, 0});
    // The maximum distance plus the new stretch: 1 + 0.49 = 1.49 m.
    EXPECT_GT(d, 1.3f);
    EXPECT_LT(d, 1.7f);
}

TEST_F(Joints, RemovingABodyRemovesItsJointsAndBreakingDestroysTheJoint) {
    SceneObject* anchor = Box("Anchor", {0, 5, 0}, {0.2f, 0.2f, 0.2f}, true);
    anchor->GetComponent<Rigidbody>()->SetKinematic(true);
    SceneObject* weight = Box("Weight", {0, 4, 0}, {0.2f, 0.2f, 0.2f}, true);
    auto* fixed = weight->AddComponent<FixedJoint>();
    fixed->SetConnectedBody(anchor->GetComponent<Rigidbody>());
    Steps(20);
    EXPECT_NEAR(weight->transform()->position().y, 4.0f, 0.02f);
    Destroy(anchor);
    Steps(20);
    // Twenty steps are 0.4 s, a free fall of about 0.78 m from y = 4, so a joint that still held
    // would fail this clearly.
    EXPECT_LT(weight->transform()->position().y, 3.5f);  // falls free

    SceneObject* a2 = Box("A2", {5, 5, 0}, {0.2f, 0.2f, 0.2f}, true);
    a2->GetComponent<Rigidbody>()->SetKinematic(true);
    SceneObject* heavy = Box("Heavy", {5, 4, 0}, {0.2f, 0.2f, 0.2f}, true);
    heavy->GetComponent<Rigidbody>()->SetMass(100);
    auto* weak = heavy->AddComponent<FixedJoint>();
    weak->SetConnectedBody(a2->GetComponent<Rigidbody>());
    weak->SetBreakForce(10);  // far below the 981 N it must hold
    // Goes false once the joint is destroyed; the raw pointer could not be tested after that.
    Ref<FixedJoint> weakRef(weak);
    Steps(10);
    EXPECT_FALSE(weakRef);
    // In 0.2 s a free fall covers about 0.2 m, to roughly y = 3.8, so the joint has to break in
    // the first few steps to pass.
    EXPECT_LT(heavy->transform()->position().y, 3.9f);
}
