// The future city's vehicles: flying cars hover along their loops, shaking, wheels folded; the
// avenue's truck drives on the ground and does not shake; the parked vehicles stand by the
// boulevard. And the shake itself: it bobs around a rest that whatever moves the object moves,
// never drifts, and leaves alone an object that physics moves.
// With ANTLER_SHOT_DIR set the city is drawn offscreen and a frame is written there.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "TestHost.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/fx/ProceduralVibration.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/RenderModule.h"
#include "player/HeadController.h"
#include "player/VorrelManager.h"
#include "world/CarPath.h"
#include "world/VehicleChanger.h"

using engine::SceneObject;
using engine::Vector3;

namespace {

TEST(FutureCity, FlyingTrafficHoversShakingWithItsWheelsFoldedAndTheTruckDrives) {
    const char* shots = std::getenv("ANTLER_SHOT_DIR");
    TestHost t(TestHost::StartingOn("City Future", shots));
    ASSERT_TRUE(t.StartFromBuildList());
    for (const char* name : {"Parked Car_Small", "Parked Robo", "Parked AKIRA", "Parked Plane_Ground_Jet"}) {
        SceneObject* parked = SceneObject::Find(name);
        ASSERT_NE(parked, nullptr) << name;
        EXPECT_EQ(parked->GetComponent<engine::ProceduralVibration>(), nullptr) << name;  // no path: no hover
    }

    SceneObject* flyer = SceneObject::Find("Ring Loop Car");
    SceneObject* truck = SceneObject::Find("Avenue Loop Car");
    ASSERT_NE(flyer, nullptr);
    ASSERT_NE(truck, nullptr);
    const Vector3 flyerStart = flyer->transform()->position(), truckStart = truck->transform()->position();
    t.Step(2);
    auto* shake = flyer->GetComponent<engine::ProceduralVibration>();
    ASSERT_NE(shake, nullptr);
    EXPECT_FLOAT_EQ(shake->baseSpeed, 3);
    EXPECT_FLOAT_EQ(shake->baseRange, 2);
    EXPECT_EQ(truck->GetComponent<engine::ProceduralVibration>(), nullptr);
    for (int i = 0; i < flyer->transform()->childCount(); ++i) {
        engine::Transform* child = flyer->transform()->GetChild(i);
        if (child->owner()->name().rfind("Wheel", 0) != 0) continue;
        EXPECT_NEAR(child->localEulerAngles().z, 360 - 70, 0.5f) << child->owner()->name();
    }

    // Aloft, up and down around its path's height, and driving.
    if (VorrelManager* hub = VorrelManager::Instance())
        hub->HeadControllerScript->transform()->SetPosition(
            {12, 0.1f, 36});  // on the avenue, facing the ring
    float low = 100, high = -100;
    for (int i = 0; i < 120; ++i) {
        if (shots && (i == 70 || i == 100))
            engine::ScreenCapture::CaptureScreenshot(std::string(shots) + "/future-traffic-" +
                                                     std::to_string(i) + ".png");
        t.Step();
        low = std::min(low, flyer->transform()->position().y);
        high = std::max(high, flyer->transform()->position().y);
    }
    t.Step();
    EXPECT_GT(low, 1.0f);
    EXPECT_LT(high, 1.4f);
    EXPECT_GT(high - low, 0.05f);
    EXPECT_TRUE(flyer->GetComponent<CarPath>()->IsRunning());
    EXPECT_GT(Vector3::Distance(flyer->transform()->position(), flyerStart), 10.0f);
    EXPECT_GT(Vector3::Distance(truck->transform()->position(), truckStart), 10.0f);
    EXPECT_NEAR(truck->transform()->position().y, 0, 1e-3f);
}

TEST(Vibration, BobsAroundARestThatOthersMoveAndStopsForPhysics) {
    TestHost t;
    ASSERT_TRUE(t.StartEmpty());
    SceneObject* o = SceneObject::Create("Hover");
    o->transform()->SetPosition({0, 2, 0});
    auto* shake = o->AddComponent<engine::ProceduralVibration>();
    shake->baseSpeed = 3;
    shake->baseRange = 2;
    float low = 100, high = -100, leastUp = 1;
    for (int i = 0; i < 600; ++i) {
        if (i % 3 == 0) {  // a path sets the position now and then, never the rotation
            Vector3 p = o->transform()->position();
            o->transform()->SetPosition({p.x + 0.1f, 2, 0});
        }
        t.Step();
        low = std::min(low, o->transform()->position().y);
        high = std::max(high, o->transform()->position().y);
        leastUp = std::min(leastUp, o->transform()->up().y);
    }
    // Within its range of the height it is given, and its tilt never beyond its range.
    EXPECT_GT(low, 2 - 0.1f - 1e-3f);
    EXPECT_LT(high, 2 + 0.1f + 1e-3f);
    EXPECT_GT(high - low, 0.1f);
    EXPECT_GT(leastUp, std::cos(3.0f * engine::kDeg2Rad));

    // Switched off it is left at its rest.
    const float x = o->transform()->position().x;
    shake->SetEnabled(false);
    EXPECT_FLOAT_EQ(o->transform()->position().y, 2);
    EXPECT_FLOAT_EQ(o->transform()->position().x, x);
    EXPECT_FLOAT_EQ(o->transform()->up().y, 1);

    // A dynamic body falls as physics says, unshaken.
    shake->SetEnabled(true);
    auto* rb = o->AddComponent<engine::Rigidbody>();
    rb->SetUseGravity(false);
    t.Step(5);
    const Vector3 still = o->transform()->position();
    t.Step(20);
    EXPECT_EQ(o->transform()->position(), still);
}

}  // namespace
