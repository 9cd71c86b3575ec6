// Vehicles: the engine sound's blend by speed, the driving kit's car (stick, jump answer,
// disable), a drivable copy made outside a ride, and in the real city the forced dismount at
// death, an enemy vehicle left twice, and ragdolling attacks on parked and traffic cars.
#include <gtest/gtest.h>

#include <string>

#include "TestHost.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/data/Json.h"
#include "engine/input/InputModule.h"
#include "engine/kits/car/CarController.h"
#include "engine/kits/car/CarInput.h"
#include "engine/kits/car/CarWheel.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/time/Time.h"
#include "player/DRider.h"
#include "player/DStatus.h"
#include "player/DVehicleChecker.h"
#include "player/DamageManager.h"
#include "player/HeadController.h"
#include "player/VorrelManager.h"
#include "population/EnemyController.h"
#include "ui/UIAnimation.h"
#include "ui/UIManager.h"
#include "world/CarAudio.h"
#include "world/CarPath.h"
#include "world/DVehicle.h"
#include "world/DVehicleController.h"
#include "world/DVehicleFly.h"
#include "world/VehicleChanger.h"

namespace {

using engine::SceneObject;
using engine::Vector3;

// Checks vehicles at three levels: the sound blend as plain arithmetic, the driving kit's car and
// a flying body in bare scenes, and mounting, dismounting and being hit in the real city. The
// bare-scene tests build their objects by hand and feed the stick or scripted keys frame by frame.
// The city fixture waits until the parked car can be ridden; mounting then makes a drivable copy,
// reached through newObj, and leaving it brings the parked car back. Many checks hold a Ref to
// that copy, which turns false once it is destroyed.
TEST(CarEngineSound, PitchAndCrossFadeFollowTheSpeed) {
    CarAudio2 audio;  // defaults: pitch 1 to 6, high clips at a quarter, four channels
    struct Case {
        float speed;
        float lowPitch, highPitch, lowAccel, lowDecel, highAccel, highDecel;
    } cases[] = {
        {0, 1, 0.25f, 0, 1, 0, 0},                           // at rest only the low decel loop
        {20.0f / 6, 6, 1.5f, 0.0f, 0.0f, 0.3056f, 0.9722f},  // revs 1: pitch capped, high loops
        {20, 6, 1.5f, 0, 0, 1, 0},                           // full throttle: high accel alone
    };
    for (const Case& c : cases) {
        // The volumes fit 1 - (1 - x) squared, with x the share of full speed for the accel clips
        // and the rest for the decel clips. At 20/6 of 20, x is 1/6: accel gives 1 - 0.6944 =
        // 0.3056 and decel 1 - 0.0278 = 0.9722. The high pitch is a quarter of the low one, so 6
        // gives 1.5.
        const EngineBlend b = audio.Blend(c.speed, 20);
        EXPECT_NEAR(b.lowPitch, c.lowPitch, 1e-3f) << c.speed;
        EXPECT_NEAR(b.highPitch, c.highPitch, 1e-3f) << c.speed;
        EXPECT_NEAR(b.lowAccelVolume, c.lowAccel, 1e-3f) << c.speed;
        EXPECT_NEAR(b.lowDecelVolume, c.lowDecel, 1e-3f) << c.speed;
        EXPECT_NEAR(b.highAccelVolume, c.highAccel, 1e-3f) << c.speed;
        EXPECT_NEAR(b.highDecelVolume, c.highDecel, 1e-3f) << c.speed;
    }
    // Revs carry the pitch cap's factor: the pitch tops out at a sixth of full speed.
    EXPECT_NEAR(audio.Blend(10.0f / 6, 20).revs, 0.5f, 1e-4f);
    // The simple style plays the high accel clip at full volume even at rest, where the
    // four-channel style has it silent. Its pitch is still the lowest one times a quarter.
    audio.engineSoundStyle = CarAudioBase::EngineAudioOptions::Simple;
    const EngineBlend simple = audio.Blend(0, 20);
    EXPECT_FLOAT_EQ(simple.highPitch, 0.25f);
    EXPECT_FLOAT_EQ(simple.highAccelVolume, 1);
}

// A car of the driving kit on a flat ground in a bare scene.
class KitCar : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(t_.StartEmpty());
        SceneObject* ground = SceneObject::Create("Ground");
        // The ground box is 1 thick, so lowering it by half puts its top at height 0.
        ground->transform()->SetPosition({0, -0.5f, 0});
        ground->AddComponent<engine::BoxCollider>()->SetSize({2000, 1, 2000});
        SceneObject* o = SceneObject::Create("Car");
        o->transform()->SetPosition({0, 0.3f, 0});
        o->AddComponent<engine::Rigidbody>()->SetMass(1000);
        auto* box = o->AddComponent<engine::BoxCollider>();
        // With its centre at 0.75 and a height of 0.8 the body starts 0.35 above the car's origin,
        // leaving room below it for the wheels to carry the car.
        box->SetSize({1.7f, 0.8f, 3.6f});
        box->SetCenter({0, 0.75f, 0});
        car_ = o->AddComponent<engine::CarController>();
        // Front pair first, then the rear pair. The loop below relies on this order: indexes 0 and
        // 1 steer, 2 and 3 drive.
        const Vector3 at[] = {
            {-0.75f, 0.72f, 1.2f}, {0.75f, 0.72f, 1.2f}, {-0.75f, 0.72f, -1.2f}, {0.75f, 0.72f, -1.2f}};
        for (int i = 0; i < 4; ++i) {
            SceneObject* w = SceneObject::Create(Numbered("Wheel ", i));
            w->transform()->SetParent(o->transform(), false);
            w->transform()->SetLocalPosition(at[i]);
            auto* wheel = w->AddComponent<engine::CarWheel>();
            wheel->steer = i < 2;
            wheel->drive = i >= 2;
            wheel->damper = 12;
            car_->wheels.emplace_back(wheel);
        }
        t_.Step(90);  // settle on the springs
    }
    // Sets the stick again before every step. A plain Step() afterwards counts as letting go,
    // which the rolling-to-a-stop check uses.
    void Drive(int frames, engine::Vector2 stick) {
        for (int i = 0; i < frames; ++i) {
            engine::CarInput::SetLeftStick(stick);
            t_.Step();
        }
    }
    TestHost t_;
    engine::CarController* car_ = nullptr;
};

TEST_F(KitCar, TheStickDrivesOnlyWithControlsEnabledForControllerZero) {
    EXPECT_TRUE(car_->AnyWheelGrounded());
    Drive(60, {0, 1});
    EXPECT_LT(car_->speed(), 0.5f);  // controls not enabled
    // The same stick that left the car standing must now move it, so the difference comes from
    // this call alone.
    car_->SetControlsEnabled(0, true);
    Drive(120, {0, 1});
    EXPECT_GT(car_->forwardSpeed(), 5.0f);
    // Allows half a unit above the full-throttle speed for overshoot.
    EXPECT_LE(car_->forwardSpeed(), car_->fullThrottleSpeed + 0.5f);
    const float z = car_->transform()->position().z;
    EXPECT_GT(z, 5.0f);
    // Let go: it rolls to a stop.
    t_.Step(900);
    EXPECT_LT(car_->speed(), 0.5f);
}

TEST_F(KitCar, AJumpIsAnsweredOnlyFromTheGroundAndNeverOnceDisabled) {
    EXPECT_TRUE(car_->Jump());
    // Asked again without a step in between, so the refusal cannot come from the wheels having
    // left the ground in the simulation; the jump itself has to be remembered.
    EXPECT_FALSE(car_->Jump());  // already up
    t_.Step(10);
    EXPECT_FALSE(car_->AnyWheelGrounded());
    EXPECT_FALSE(car_->Jump());
    t_.Step(150);
    // Shows the car has landed, so the refusal after Disable() is due to that call and not to
    // being in the air.
    EXPECT_TRUE(car_->AnyWheelGrounded());
    car_->Disable();
    EXPECT_FALSE(car_->Jump());
}

TEST(DrivableCopy, OneMadeWhileTheDeerIsNotRidingDestroysItself) {
    TestHost t;
    ASSERT_TRUE(t.StartEmpty());
    SceneObject* o = SceneObject::Create("Copy");
    // A Ref can be tested after the object is gone, where the raw pointer would dangle.
    engine::Ref<SceneObject> ref(o);
    o->AddComponent<DVehicleController>();
    t.Step();
    EXPECT_FALSE(ref);
    EXPECT_TRUE(t.Logged("State Rideじゃないので破壊 "));
}

// The creature side answering that a creature is in reach, and counting what it is asked.
struct CreatureInReach : CreatureRider {
    // Counts mount requests, so a test can prove that none was made although CanMount() says yes.
    int mounts = 0;
    bool Mount() override {
        ++mounts;
        return true;
    }
    bool CanMount() const override { return true; }
};

// Starts in the city and hands each test a parked small car that is ready to be ridden, along with
// the deer's vehicle checker.
class RideInCity : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(t_.StartFromBuildList());
        hub_ = VorrelManager::Instance();
        ASSERT_NE(hub_, nullptr);
        checker_ = hub_->HeadControllerScript->owner()->GetComponent<DVehicleChecker>();
        ASSERT_NE(checker_, nullptr);
        SceneObject* p = SceneObject::Find("Parked Car_Small");
        ASSERT_NE(p, nullptr);
        parked_ = p->GetComponent<VehicleChanger>();
        // Steps only until the ride is offered, for at most 200 steps or 3.3 s. The assertion
        // after it tells a success from a wait that ran out.
        for (int i = 0; i < 200 && !checker_->CanRide(); ++i) t_.Step();
        ASSERT_TRUE(checker_->CanRide());
    }
    // Gives the checker the parked car's child tagged "RideTrigger", as if the deer had just come
    // into reach. It lets a test mount the same car again without walking there; with no such
    // child the checker gets null.
    void OfferAgain() {
        SceneObject* trigger = nullptr;
        for (int i = 0; i < parked_->transform()->childCount(); ++i)
            if (parked_->transform()->GetChild(i)->owner()->tag() == "RideTrigger")
                trigger = parked_->transform()->GetChild(i)->owner();
        checker_->currentRideTriggerObj = trigger;
    }

    TestHost t_{TestHost::StartingOn("City")};
    VorrelManager* hub_ = nullptr;
    DVehicleChecker* checker_ = nullptr;
    VehicleChanger* parked_ = nullptr;
};

TEST_F(RideInCity, DeathInAVehicleParksItAndNeverMountsACreatureInReach) {
    ASSERT_TRUE(checker_->RideCheck());
    engine::Ref<SceneObject> copy = parked_->newObj;
    ASSERT_TRUE(copy);
    EXPECT_EQ(VorrelManager::CurrentSTATEValue(), DSTATE::Ride);
    t_.Step(10);
    CreatureInReach creature;
    auto* rider = dynamic_cast<DRider*>(hub_->DRiderScript);
    ASSERT_NE(rider, nullptr);
    // The creature lives on this test's stack while the rider belongs to the scene, so the pointer
    // is cleared again before the test returns.
    rider->creatureRider = &creature;

    // Far more damage than the test needs to survive being exact about the deer's health; the
    // dismount is forced by death, not by a call to GetOffCheck().
    hub_->DStatusScript->ChangeHP(-1000);
    t_.Step();
    EXPECT_EQ(VorrelManager::CurrentSTATEValue(), DSTATE::Dead);
    EXPECT_FALSE(checker_->IsRiding());
    // The creature was in reach and willing, so a dismount that went through the ordinary ride
    // request could have mounted it. Zero requests rules that out.
    EXPECT_EQ(creature.mounts, 0);
    EXPECT_TRUE(parked_->owner()->activeSelf());
    EXPECT_FALSE(copy);
    rider->creatureRider = nullptr;
}

TEST_F(RideInCity, LeavingAnEnemyVehicleKillsThatEnemyOnce) {
    // The enemy is put on the parked car, not on the copy, so the same one is still there for the
    // second ride.
    auto* enemy = parked_->owner()->AddComponent<EnemyController>();
    for (int ride = 0; ride < 2; ++ride) {
        // The first ride uses the offer SetUp() waited for; the second needs a new one.
        if (ride > 0) OfferAgain();
        ASSERT_TRUE(checker_->RideCheck()) << ride;
        t_.Step(5);
        ASSERT_TRUE(checker_->GetOffCheck());
        t_.Step(5);
    }
    EXPECT_TRUE(enemy->IsDead());
    // The log is counted over both rides, so one line means the second dismount did not kill the
    // enemy again.
    EXPECT_EQ(t_.CountLogged("のりものDie"), 1);
}

TEST_F(RideInCity, TheRobotShowsItsHudWhileRiddenAndHardHitsSoundTheCar) {
    ASSERT_TRUE(checker_->RideCheck());
    engine::SceneObject* copy = parked_->newObj.Get();
    ASSERT_NE(copy, nullptr);
    t_.Step(5);
    // The per-kind HUD: the robot's target panel only while a robot is ridden.
    auto* robo = copy->AddComponent<DVehicle>();
    // Turns an added DVehicle on the car's copy into the robot kind, so the panel can be tested
    // through RideOn() and RideOff() without finding a real robot.
    robo->vehicleType = VehicleType::Robo;
    UIAnimation* panel = UIManager::Instance()->TargetRobo.Get();
    ASSERT_NE(panel, nullptr);
    robo->RideOn();
    t_.Step();
    EXPECT_TRUE(panel->IsActive());
    robo->RideOff();
    t_.Step(60);  // the panel's hide animation
    EXPECT_FALSE(panel->IsActive());

    // The hit sound: above a squared impulse of 8000 only.
    auto* audio = copy->GetComponent<CarAudio2>();
    ASSERT_NE(audio, nullptr);
    ASSERT_TRUE(audio->m_StartedSound);
    engine::AudioSource* hit = audio->m_Hit.Get();
    ASSERT_NE(hit, nullptr);
    engine::Collision c;
    // The root of 8000 is about 89.44, so the squared impulse sits at the limit and must stay
    // silent. The 90 used next gives 8100 and must sound. The silent case has to come first, as
    // the clip would still be playing after the loud one.
    c.impulse = {std::sqrt(8000.0f), 0, 0};
    audio->OnCollisionEnter(c);
    EXPECT_FALSE(hit->isPlaying());
    c.impulse = {90, 0, 0};
    audio->OnCollisionEnter(c);
    EXPECT_TRUE(hit->isPlaying());
}

TEST_F(RideInCity, ARagdollingAttackKnocksAParkedCarLooseAndStopsATrafficCar) {
    DamageManager::VehicleActivateRigidbody(parked_->transform());
    auto* rb = parked_->owner()->GetComponent<engine::Rigidbody>();
    ASSERT_NE(rb, nullptr);
    EXPECT_FLOAT_EQ(rb->mass(), 1000);
    // The second call must keep the same body, since a new one would lose the motion the car
    // already has.
    DamageManager::VehicleActivateRigidbody(parked_->transform());  // already loose: unchanged
    EXPECT_EQ(parked_->owner()->GetComponent<engine::Rigidbody>(), rb);

    SceneObject* traffic = SceneObject::Find("Loop A Car");
    ASSERT_NE(traffic, nullptr);
    auto* path = traffic->GetComponent<CarPath>();
    // Checked before the hit, so that a stopped path afterwards is the attack's doing.
    ASSERT_TRUE(path->IsRunning());
    DamageManager::VehicleActivateRigidbody(traffic->transform());
    EXPECT_FALSE(path->IsRunning());
    ASSERT_NE(traffic->GetComponent<engine::Rigidbody>(), nullptr);
    EXPECT_FLOAT_EQ(traffic->GetComponent<engine::Rigidbody>()->mass(), 1000);
}

}  // namespace

namespace {

// Flight: the first second climbs whatever is pressed; after it Jump and Human held together sink.
TEST(FlyingCar, ClimbsOnItsOwnAtFirstThenJumpAndHumanTogetherSink) {
    TestHost t;
    ASSERT_TRUE(t.Start(R"({"objects": [{"name": "Loop", "components": [{"type": "UpdateManager"}]}]})"));
    SceneObject* o = SceneObject::Create("Flyer");
    auto* rb = o->AddComponent<engine::Rigidbody>();
    // Without gravity, a change in vertical speed comes from the flight code alone.
    rb->SetUseGravity(false);
    auto* fly = o->AddComponent<DVehicleFly>();
    // Switched on by hand, because no ride is started in this scene.
    fly->IsEnabled = true;
    std::vector<std::string> errors;
    auto events = engine::InputScript::Parse(
        engine::Json::parse(R"([{ "frame": 1, "device": "keyboard", "control": "space", "value": 1 },
                                { "frame": 1, "device": "keyboard", "control": "h", "value": 1 }])"),
        "flight", errors);
    ASSERT_TRUE(errors.empty());
    t.host().GetModule<engine::InputModule>()->SetScript(std::move(events));
    // Half a second in, still inside the automatic climb: lift is 1 although the keys held would
    // make it sink.
    t.Step(30, 1.0f / 60);
    EXPECT_FLOAT_EQ(fly->lift, 1);
    EXPECT_GT(rb->velocity().y, 5.0f);
    t.Step(30, 1.0f / 60);  // to the end of the climb
    // Speed at the end of the first second. Half a second later lift must be -1 and the speed
    // below this value; it need not be negative yet.
    const float climbed = rb->velocity().y;
    t.Step(30, 1.0f / 60);
    EXPECT_FLOAT_EQ(fly->lift, -1);
    EXPECT_LT(rb->velocity().y, climbed);
    EXPECT_FLOAT_EQ(fly->EngineForce(), 0);  // Human's floor at 0 beats Jump's +1
}

}  // namespace
