// The real city and the real input path: tests/fixtures/drive-car.json walks up to the parked
// car beside the deer's start, mounts it with E, drives it with W and D into the buildings
// (the turn leaves skid marks), and gets off with E. The state is Ride before the drivable copy
// exists, the copy is driven by the keys, and after getting off the deer is Normal, the copy is
// gone and the parked car stands where the ride ended as a loose body.
// With ANTLER_SHOT_DIR set the run is drawn offscreen and a few frames are written there.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "TestHost.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/data/Resources.h"
#include "engine/input/InputModule.h"
#include "engine/kits/car/CarController.h"
#include "engine/kits/car/SkidMarks.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/RenderModule.h"
#include "engine/time/Time.h"
#include "player/DVehicleChecker.h"
#include "player/HeadController.h"
#include "player/VorrelManager.h"
#include "world/VehicleChanger.h"

namespace {

TEST(DriveCarInCity, MountDriveCrashGetOffAndTheCarIsParkedAgain) {
    const char* shots = std::getenv("ANTLER_SHOT_DIR");
    TestHost t(TestHost::StartingOn("City", shots));
    ASSERT_TRUE(t.StartFromBuildList());
    // The police up the street chase the deer into the car's way; this run is about the car.
    for (const char* police : {"Police Patrol", "Police Post"})
        if (engine::SceneObject* p = engine::SceneObject::Find(police)) p->SetActive(false);
    ASSERT_TRUE(t.PlayInputScript("drive-car"));
    auto capture = [&](const char* name) {
        if (shots) engine::ScreenCapture::CaptureScreenshot(std::string(shots) + "/" + name + ".png");
    };

    VorrelManager* hub = VorrelManager::Instance();
    ASSERT_NE(hub, nullptr);
    engine::SceneObject* parkedObj = engine::SceneObject::Find("Parked Car_Small");
    ASSERT_NE(parkedObj, nullptr);
    engine::Ref<VehicleChanger> parked(parkedObj->GetComponent<VehicleChanger>());
    ASSERT_TRUE(parked);
    const engine::Vector3 parkedAt = parked->transform()->position();
    auto* checker = hub->HeadControllerScript->owner()->GetComponent<DVehicleChecker>();
    ASSERT_NE(checker, nullptr);

    while (engine::Time::frameCount() < 129) t.Step();
    EXPECT_TRUE(checker->CanRide());
    EXPECT_FALSE(parked->newObj);
    t.Step(3);  // E
    ASSERT_TRUE(parked->newObj);
    engine::Ref<engine::SceneObject> copy = parked->newObj;
    EXPECT_EQ(VorrelManager::CurrentSTATEValue(), DSTATE::Ride);
    EXPECT_FALSE(parkedObj->activeSelf());
    EXPECT_TRUE(checker->IsRiding());
    const engine::Vector3 start = copy->transform()->position();

    // W drives it, D turns it into the buildings.
    float topSpeed = 0;
    while (engine::Time::frameCount() < 458) {
        if (engine::Time::frameCount() + 1 == 220) capture("driving");
        if (engine::Time::frameCount() + 1 == 380) capture("crashed");
        t.Step();
        if (auto* car = copy->GetComponent<engine::CarController>())
            topSpeed = std::max(topSpeed, car->speed());
    }
    ASSERT_TRUE(copy);
    const engine::Vector3 end = copy->transform()->position();
    EXPECT_GT(topSpeed, 5.0f);
    EXPECT_GT(engine::Vector3::Distance(start, end), 15.0f);
    EXPECT_GT(end.x, start.x + 1);  // it turned right
    // The hard turn left tyre marks on the road, drawn by the city's skid marks.
    const engine::SkidMarks* marks = engine::SkidMarks::Active();
    ASSERT_NE(marks, nullptr);
    EXPECT_GT(marks->count(), 4);
    ASSERT_NE(marks->mesh(), nullptr);

    // E again: off, parked where the ride ended, loose, the copy gone.
    t.Step(6);
    EXPECT_EQ(VorrelManager::CurrentSTATEValue(), DSTATE::Normal);
    EXPECT_FALSE(checker->IsRiding());
    EXPECT_TRUE(parkedObj->activeSelf());
    EXPECT_FALSE(copy);  // destroyed, not left hidden
    EXPECT_FALSE(parked->newObj);
    EXPECT_GT(engine::Vector3::Distance(parked->transform()->position(), parkedAt), 15.0f);
    engine::Rigidbody* loose = parkedObj->GetComponent<engine::Rigidbody>();
    ASSERT_NE(loose, nullptr);
    EXPECT_FLOAT_EQ(loose->mass(), VehicleChanger::kLooseMass);

    // The deer stands up beside it and stays on the ground.
    t.Step(80);
    capture("parked");
    t.Step();
    const engine::Vector3 deer = hub->HeadControllerScript->transform()->position();
    EXPECT_LT(deer.y, 3.0f);
    EXPECT_LT(engine::Vector3::Distance(deer, parked->transform()->position()), 8.0f);
}

}  // namespace
