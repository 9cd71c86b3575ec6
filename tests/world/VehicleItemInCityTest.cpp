// Ridden vehicles in the real cities, through the real input path. tests/fixtures/vehicle-item.json
// mounts the walking robot (the deer is put beside it first), holds Attack, lets go and gets off:
// the robot's shoulder guns fire from both muzzles in turn only while Attack is held.
// tests/fixtures/future-fly.json walks to the future city's parked small car, mounts it, and flies
// it: it climbs on its own, wheels folded, then the stick pushes it forward and Jump climbs.
// With ANTLER_SHOT_DIR set the runs are drawn offscreen and a few frames are written there.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "TestHost.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/data/Resources.h"
#include "engine/input/InputModule.h"
#include "engine/kits/car/CarController.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/RenderModule.h"
#include "engine/time/Time.h"
#include "player/DVehicleChecker.h"
#include "player/HeadController.h"
#include "player/VorrelManager.h"
#include "player/equipment/DEquip_Gun.h"
#include "ui/UIAnimation.h"
#include "ui/UIManager.h"
#include "world/DVehicleFly.h"
#include "world/Projectile.h"
#include "world/VehicleChanger.h"
#include "world/VehicleItemController.h"

using engine::SceneObject;
using engine::Vector3;

namespace {

class RideScript : public ::testing::Test {
protected:
    void Play(const char* scene, const char* script) {
        engine::HostConfig c = TestHost::StartingOn(scene);
        if (shots_) c.renderBackend = 2;  // offscreen
        t_ = std::make_unique<TestHost>(c);
        ASSERT_TRUE(t_->StartFromBuildList());
        for (const char* police : {"Police Patrol", "Police Post", "Police Enemies"})
            if (SceneObject* p = SceneObject::Find(police)) p->SetActive(false);
        const engine::Json* json = engine::Resources::LoadJson(script);
        ASSERT_NE(json, nullptr);
        std::vector<std::string> errors;
        t_->host().GetModule<engine::InputModule>()->SetScript(
            engine::InputScript::Parse(*json, script, errors));
        ASSERT_TRUE(errors.empty());
        hub_ = VorrelManager::Instance();
        ASSERT_NE(hub_, nullptr);
        checker_ = hub_->HeadControllerScript->owner()->GetComponent<DVehicleChecker>();
        ASSERT_NE(checker_, nullptr);
    }
    void StepTo(int frame) {
        while (int(engine::Time::frameCount()) < frame) Step();
    }
    void Step() {
        const int next = int(engine::Time::frameCount()) + 1;
        if (shots_ && shotFrames_.count(next))
            engine::ScreenCapture::CaptureScreenshot(std::string(shots_) + "/" + shotName_ + "-" +
                                                     std::to_string(next) + ".png");
        t_->Step();
    }

    const char* shots_ = std::getenv("ANTLER_SHOT_DIR");
    std::set<int> shotFrames_;
    std::string shotName_;
    std::unique_ptr<TestHost> t_;
    VorrelManager* hub_ = nullptr;
    DVehicleChecker* checker_ = nullptr;
};

TEST_F(RideScript, TheRiddenRobotFiresItsShoulderGunsOnlyWhileAttackIsHeld) {
    shotName_ = "robot-guns";
    shotFrames_ = {93, 104, 140};
    ASSERT_NO_FATAL_FAILURE(Play("City", "vehicle-item.json"));
    SceneObject* parkedObj = SceneObject::Find("Parked Robo");
    ASSERT_NE(parkedObj, nullptr);
    auto* parked = parkedObj->GetComponent<VehicleChanger>();
    // The robot stands in the narrow gap between two buildings, so the deer is put in that gap
    // too, side-on and facing it, clear of both buildings. Started inside a building's box, the
    // deer is pushed out down through the ground, and how far depends on every contact in the city.
    engine::Transform* deer = hub_->HeadControllerScript->transform();
    deer->SetPositionAndRotation(parked->transform()->position() + Vector3{3, 0.1f, 0},
                                 engine::Quaternion::Euler({0, -90, 0}));
    StepTo(58);
    EXPECT_NEAR(deer->position().y, 0, 0.05) << "the deer stands on the ground";
    ASSERT_TRUE(checker_->CanRide());
    StepTo(64);
    engine::Ref<SceneObject> copy = parked->newObj;
    ASSERT_TRUE(copy);
    auto* item = copy->GetComponent<VehicleItemController>();
    ASSERT_NE(item, nullptr);
    auto* gun = dynamic_cast<DEquip_Gun*>(item->dEquipment.Get());
    ASSERT_NE(gun, nullptr);
    EXPECT_TRUE(gun->IsEquipped);
    EXPECT_TRUE(gun->owner()->activeSelf());
    EXPECT_FALSE(gun->IsUsing);

    // Held for a second: a shot every 0.2 s, from the two muzzles in turn.
    int shots = 0;
    std::set<int> muzzles;
    double last = gun->lastFiredTime;
    size_t flying = 0;
    while (int(engine::Time::frameCount()) < 152) {
        Step();
        if (gun->lastFiredTime != last) {
            ++shots;
            muzzles.insert(gun->currentGunIndex);
            last = gun->lastFiredTime;
        }
        if (engine::Time::frameCount() == 120) {
            EXPECT_TRUE(gun->IsUsing);
            flying = engine::FindObjectsOfType<Projectile>().size();
        }
    }
    EXPECT_FALSE(gun->IsUsing);
    EXPECT_GE(shots, 4);
    EXPECT_LE(shots, 6);
    EXPECT_EQ(muzzles.size(), 2u);
    EXPECT_GT(flying, 0u);
    StepTo(195);
    EXPECT_EQ(gun->lastFiredTime, last);  // released: no more shots

    StepTo(206);
    EXPECT_EQ(VorrelManager::CurrentSTATEValue(), DSTATE::Normal);
    EXPECT_FALSE(copy);
}

TEST_F(RideScript, ACarRiddenInTheFutureCityClimbsThenFliesOnTheStick) {
    shotName_ = "future-fly";
    shotFrames_ = {150, 250, 300};
    ASSERT_NO_FATAL_FAILURE(Play("City Future", "future-fly.json"));
    SceneObject* parkedObj = SceneObject::Find("Parked Car_Small");
    ASSERT_NE(parkedObj, nullptr);
    auto* parked = parkedObj->GetComponent<VehicleChanger>();
    StepTo(99);
    ASSERT_TRUE(checker_->CanRide());
    StepTo(104);
    engine::Ref<SceneObject> copy = parked->newObj;
    ASSERT_TRUE(copy);
    EXPECT_EQ(VorrelManager::CurrentSTATEValue(), DSTATE::Ride);
    auto* fly = copy->GetComponent<DVehicleFly>();
    ASSERT_NE(fly, nullptr);
    EXPECT_TRUE(fly->IsEnabled);
    EXPECT_TRUE(copy->GetComponent<engine::CarController>()->disabled());
    ASSERT_TRUE(UIManager::Instance()->UpDownButton);
    EXPECT_TRUE(UIManager::Instance()->UpDownButton->IsActive());
    const Vector3 start = copy->transform()->position();

    // The first second climbs on its own; the wheels fold for flight.
    StepTo(165);
    const Vector3 aloft = copy->transform()->position();
    EXPECT_GT(aloft.y, start.y + 2);
    for (const char* wheel : {"Wheel FL", "Wheel RR"})
        EXPECT_NEAR(copy->transform()->Find(wheel)->localEulerAngles().z, 360 - 70, 1) << wheel;
    // Hovering, it neither falls nor climbs much.
    EXPECT_LT(std::abs(copy->GetComponent<engine::Rigidbody>()->velocity().y), 20.0f);

    // W pushes it forward; Jump climbs.
    StepTo(300);
    const Vector3 flown = copy->transform()->position();
    EXPECT_GT(Vector3::Distance(Vector3{flown.x, 0, flown.z}, Vector3{aloft.x, 0, aloft.z}), 5.0f);
    EXPECT_GT(flown.y, aloft.y);

    StepTo(336);
    EXPECT_EQ(VorrelManager::CurrentSTATEValue(), DSTATE::Normal);
    EXPECT_FALSE(copy);
    EXPECT_TRUE(parkedObj->activeSelf());
}

}  // namespace
