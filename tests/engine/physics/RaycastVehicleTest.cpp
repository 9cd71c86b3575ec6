// The raycast vehicle rides its chassis on its wheels, keeps doing so across rebuilds of the
// chassis's body, and lets go when the body leaves the world or the vehicle is switched off.
#include <memory>

#include "PhysicsFixture.h"
#include "engine/physics/RaycastVehicle.h"

using namespace engine;
using physics_test::PhysicsTest;

namespace {

class Vehicle : public PhysicsTest {
protected:
    void SetUp() override {
        PhysicsTest::SetUp();
        Box("Ground", {0, -0.5f, 0}, {400, 1, 400});
        // A chassis whose box bottom is 0.3 above its origin: on its springs the origin rests near
        // the ground's level and the box is clear of it; without wheels the origin sinks to -0.3.
        chassis = Box("Chassis", {0, 0.3f, 0}, {1.6f, 0.4f, 3}, true, 14);
        chassis->GetComponent<BoxCollider>()->SetCenter({0, 0.5f, 0});
        rb = chassis->GetComponent<Rigidbody>();
        rb->SetMass(800);
        vehicle = std::make_unique<RaycastVehicle>(*rb);
        const Vector3 at[] = {
            {-0.8f, 0.7f, 1.2f}, {0.8f, 0.7f, 1.2f}, {-0.8f, 0.7f, -1.2f}, {0.8f, 0.7f, -1.2f}};
        for (int i = 0; i < 4; ++i) {
            VehicleWheelSettings s;
            s.position = at[i];
            s.radius = 0.35f;
            s.suspensionLength = 0.4f;
            s.stiffness = 30;
            s.damping = 3;
            s.layerMask = 1u << 0;
            s.front = i < 2;
            vehicle->AddWheel(s);
        }
        Steps(100);
    }
    bool AllGrounded() const {
        for (int i = 0; i < vehicle->wheelCount(); ++i)
            if (!vehicle->contact(i).grounded) return false;
        return true;
    }
    float Height() const { return chassis->transform()->position().y; }

    SceneObject* chassis = nullptr;
    Rigidbody* rb = nullptr;
    std::unique_ptr<RaycastVehicle> vehicle;
};

TEST_F(Vehicle, RidesOnItsWheelsAndDrivesWhereItIsSteered) {
    EXPECT_TRUE(vehicle->attached());
    EXPECT_TRUE(AllGrounded());
    EXPECT_GT(Height(), -0.15f);  // held up: its box bottom is off the ground
    const float restHeight = Height();
    for (int i = 2; i < 4; ++i) vehicle->SetEngineForce(i, 2000);
    Steps(100);
    EXPECT_GT(chassis->transform()->position().z, 3.0f);
    EXPECT_GT(Vector3::Dot(rb->velocity(), chassis->transform()->forward()), 2.0f);
    // Steered right, it turns right.
    for (int i = 0; i < 2; ++i) vehicle->SetSteering(i, 0.4f);
    const float x = chassis->transform()->position().x;
    Steps(100);
    EXPECT_GT(chassis->transform()->position().x, x + 1.0f);
    EXPECT_NEAR(Height(), restHeight, 0.1f);
}

TEST_F(Vehicle, KeepsItsWheelsWhenTheChassisBodyIsRebuilt) {
    const float restHeight = Height();
    for (int i = 2; i < 4; ++i) vehicle->SetEngineForce(i, 2000);
    Steps(30);
    // A collider added under the chassis rebuilds its body.
    SceneObject* roof = SceneObject::Create("Roof");
    roof->transform()->SetParent(chassis->transform(), false);
    roof->transform()->SetLocalPosition({0, 0.9f, 0});
    roof->AddComponent<BoxCollider>()->SetSize({1.2f, 0.3f, 1.5f});
    const float z = chassis->transform()->position().z;
    Steps(60);
    EXPECT_TRUE(vehicle->attached());
    EXPECT_TRUE(AllGrounded());
    EXPECT_GT(chassis->transform()->position().z, z + 1.0f);  // still driven
    EXPECT_NEAR(Height(), restHeight, 0.15f);

    // Out of the world it lets go, back in it rides again.
    rb->SetEnabled(false);
    Steps(1);
    EXPECT_FALSE(vehicle->attached());
    EXPECT_FALSE(vehicle->contact(0).grounded);
    rb->SetEnabled(true);
    Steps(60);
    EXPECT_TRUE(vehicle->attached());
    EXPECT_TRUE(AllGrounded());
}

TEST_F(Vehicle, SwitchedOffOrOnAGroundItsRaysSkipItSitsOnItsBox) {
    vehicle->SetEnabled(false);
    Steps(100);
    EXPECT_FALSE(vehicle->attached());
    EXPECT_LT(Height(), -0.25f);  // resting on its box

    // Rays that see only layer 8 find no ground at all.
    auto other = std::make_unique<RaycastVehicle>(*rb);
    VehicleWheelSettings s;
    s.position = {0, 0.7f, 0};
    s.layerMask = 1u << 8;
    other->AddWheel(s);
    Steps(2);
    EXPECT_TRUE(other->attached());
    EXPECT_FALSE(other->contact(0).grounded);
}

TEST_F(Vehicle, AChassisDestroyedUnderItLeavesAHarmlessHandle) {
    Destroy(chassis);
    Steps(2);
    EXPECT_FALSE(vehicle->attached());
    vehicle->SetEngineForce(0, 100);
    EXPECT_FALSE(vehicle->contact(0).grounded);
}

TEST(VehicleHandle, OutlivingItsWorldDoesNothing) {
    std::unique_ptr<RaycastVehicle> vehicle;
    {
        TestHost host;
        ASSERT_TRUE(host.StartEmpty());
        SceneObject* o = SceneObject::Create("Chassis");
        vehicle = std::make_unique<RaycastVehicle>(*o->AddComponent<Rigidbody>());
        EXPECT_EQ(vehicle->AddWheel({}), 0);
        host.Step(2);
        EXPECT_TRUE(vehicle->attached());
    }
    EXPECT_FALSE(vehicle->attached());
    EXPECT_EQ(vehicle->AddWheel({}), -1);
    vehicle.reset();
}

}  // namespace
