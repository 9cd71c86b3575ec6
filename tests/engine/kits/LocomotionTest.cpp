// The animal locomotion kit on a real physics world: an animal authored in scene data (capsule
// body, controller, input, footsteps, look-at, animator) on a ground box, stepped one physics
// step per frame.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "TestHost.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/data/Json.h"
#include "engine/kits/locomotion/AnimalController.h"
#include "engine/kits/locomotion/AnimalFootsteps.h"
#include "engine/kits/locomotion/AnimalInput.h"
#include "engine/kits/locomotion/AnimalLookAt.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/time/Time.h"

using namespace engine;

namespace {

// Seconds and Peak turn a duration into whole frames of this length: 0.2 s is 10 frames.
constexpr float kDt = 0.02f;

// The test animal; `edit` changes its scene data before the scene starts.
Json AnimalScene(float groundTilt = 0, const std::function<void(Json& animal)>& edit = {}) {
    const float rad = groundTilt * 3.14159265f / 180.0f;
    // The box is 1 thick, so its centre lies 0.5 from the origin against the tilted face's normal:
    // (0, -0.5, 0) when flat, about (0, -0.25, 0.43) at 60 degrees. This keeps the ground under
    // the animal's start at any tilt.
    Json ground = {
        {"name", "Ground"},
        {"layer", "Ground"},
        // Tilted about x so that the top face rises towards +Z, through the origin.
        {"transform", {{"position", {0, -0.5 * std::cos(rad), 0.5 * std::sin(rad)}}, {"rotation", {-groundTilt, 0, 0}}}},
        {"components", {{{"type", "BoxCollider"}, {"fields", {{"size", {200, 1, 200}}}}}}},
    };
    // Tests edit the components by index, 3 for the controller and 4 for the input, so adding or
    // moving one above those breaks the edits. The capsule's radius equals the height of its
    // centre, which puts its lowest point at the pivot: standing on flat ground means y = 0.
    Json animal = {
        {"name", "Deer"},
        {"layer", "Player"},
        {"transform", {{"position", {0, 0.01, 0}}}},
        {"components",
         {
             {{"type", "Rigidbody"}, {"fields", {{"mass", 60}}}},
             {{"type", "CapsuleCollider"},
              {"fields", {{"radius", 0.3}, {"height", 1.4}, {"direction", 2}, {"center", {0, 0.3, 0}}}}},
             {{"type", "Animator"}, {"fields", {{"controller", "anim/AnimalBody.json"}}}},
             {{"type", "AnimalController"},
              {"fields",
               {{"speedGears",
                 {{{"name", "Walk"}, {"speed", 1.5}, {"turnSpeed", 120}},
                  {{"name", "Trot"}, {"speed", 3.5}, {"turnSpeed", 150}},
                  {{"name", "Run"}, {"speed", 7}, {"turnSpeed", 180}, {"animatorSpeed", 2}}}},
                {"acceleration", 30},
                {"jumpHeight", 0.25},
                {"jumpHeightMultiplier", 7},
                {"groundLayers", {"Ground"}}}}},
             {{"type", "AnimalInput"}, {"fields", {{"cameraRelative", false}}}},
             {{"type", "AudioSource"}, {"fields", {{"playOnAwake", false}}}},
             {{"type", "AnimalFootsteps"}, {"fields", {{"stepDistance", 0.5}, {"clips", {"sounds/se_000.wav"}}}}},
             {{"type", "AnimalLookAt"},
              {"fields", {{"bones", {"Neck", "Neck/Head"}}, {"Target", "/Target"}, {"blendTime", 0.1}}}},
         }},
        {"children",
         {{{"name", "Neck"},
           {"transform", {{"position", {0, 1.0, 0.5}}}},
           {"children", {{{"name", "Head"}, {"transform", {{"position", {0, 0.4, 0.1}}}}}}}}}},
    };
    // Has to run before the object list is put together, since the list takes a copy of the
    // animal.
    if (edit) edit(animal);
    Json target = {{"name", "Target"}, {"transform", {{"position", {0, 1.4, 10}}}}};
    return {{"objects", {ground, animal, target}}};
}

// The scene is built by Boot and not by SetUp, so a test can choose the tilt and edit the animal,
// or start over in the middle. The pointers belong to the current host, and each Boot looks them
// up again.
class Locomotion : public ::testing::Test {
protected:
    void Boot(float groundTilt = 0, const std::function<void(Json&)>& edit = {}) {
        host.reset();  // one Host at a time
        // make_unique builds the new host before the assignment would destroy an old one, so
        // without the reset above two would exist for a moment.
        host = std::make_unique<TestHost>();
        ASSERT_TRUE(host->Start(AnimalScene(groundTilt, edit).dump()));
        deer = SceneObject::Find("Deer");
        ASSERT_NE(deer, nullptr);
        controller = deer->GetComponent<AnimalController>();
        input = deer->GetComponent<AnimalInput>();
        steps = deer->GetComponent<AnimalFootsteps>();
        look = deer->GetComponent<AnimalLookAt>();
        body = deer->GetComponent<Rigidbody>();
        animator = deer->GetComponent<Animator>();
        ASSERT_TRUE(controller && input && steps && look && body && animator);
        // Off by default so that the head stays at rest. The look-at tests switch it on
        // themselves.
        look->active = false;
        Seconds(0.2f);  // settle onto the ground
    }
    // Rounded, since a quotient of floats can come out just below a whole number and a plain cast
    // would then lose a frame.
    void Seconds(float s) { host->Step(static_cast<int>(std::lround(s / kDt)), kDt); }
    Vector3 Pos() const { return deer->transform()->position(); }
    // Brings the angle into the range from -180 to 180, so a turn to the left reads -90 and not
    // 270.
    float Yaw() const {
        float y = deer->transform()->eulerAngles().y;
        return y > 180 ? y - 360 : y;
    }
    // Highest pivot height over `seconds`.
    float Peak(float seconds) {
        // This steps the world itself, so calling it also uses up the time it measures.
        float top = Pos().y;
        for (int i = 0; i < std::lround(seconds / kDt); ++i) {
            host->Step(1, kDt);
            top = std::max(top, Pos().y);
        }
        return top;
    }

    std::unique_ptr<TestHost> host;
    SceneObject* deer = nullptr;
    AnimalController* controller = nullptr;
    AnimalInput* input = nullptr;
    AnimalFootsteps* steps = nullptr;
    AnimalLookAt* look = nullptr;
    Rigidbody* body = nullptr;
    Animator* animator = nullptr;
};

TEST_F(Locomotion, HeldForwardMovesSpeedTimesTimeInEachGear) {
    struct Case {
        const char* gear;
        float speed;
    };
    for (const Case c : {Case{"Walk", 1.5f}, Case{"Trot", 3.5f}, Case{"Run", 7.0f}}) {
        // A fresh scene for each gear, so that no speed or position is carried over.
        Boot();
        EXPECT_TRUE(controller->isGrounded()) << c.gear;
        ASSERT_TRUE(controller->SetGear(c.gear));
        Vector3 start = Pos();
        input->moveInput = {0, 1};
        Seconds(2);
        // The input reaches the controller one frame late, and speeds up at 30 m/s².
        float expected = c.speed * (2 - kDt) - c.speed * c.speed / (2 * 30);
        EXPECT_NEAR(Pos().z - start.z, expected, 0.02f * expected) << c.gear;
        EXPECT_NEAR(Pos().x, start.x, 0.01f) << c.gear;
        EXPECT_NEAR(Pos().y, start.y, 0.02f) << c.gear;
        EXPECT_NEAR(controller->forwardSpeed(), c.speed, 0.01f) << c.gear;
        EXPECT_TRUE(controller->isGrounded()) << c.gear;
    }
}

TEST_F(Locomotion, AtSixtyFramesASecondTheDistanceIsTheSame) {
    Boot();
    controller->Trot();
    Vector3 start = Pos();
    input->moveInput = {0, 1};
    host->Step(120, 1.0f / 60);  // 2 s of frames that do not line up with the physics steps
    float moved = Pos().z - start.z;
    // 7 m less about 0.2 m for speeding up. The margin is what the animal covers in one and a half
    // physics steps, 0.105 m, because the last frame may end between two steps.
    EXPECT_NEAR(moved, 3.5f * 2 - 3.5f * 3.5f / 60, 3.5f * kDt * 1.5f);
}

TEST_F(Locomotion, GearChangeWhileRunningChangesSpeed) {
    Boot();
    input->moveInput = {0, 1};
    Seconds(1);
    EXPECT_NEAR(body->velocity().z, 1.5f, 0.01f);
    controller->Run();
    // From 1.5 to 7 m/s at 30 m/s² takes about 0.18 s, so 0.5 s is enough for every change here.
    Seconds(0.5f);
    EXPECT_NEAR(body->velocity().z, 7.0f, 0.01f);
    controller->GearDown();
    Seconds(0.5f);
    EXPECT_NEAR(body->velocity().z, 3.5f, 0.01f);
    controller->SetGear(10);  // past the last gear: the last
    EXPECT_EQ(controller->gear(), 2);
    // An index out of range is limited, but an unknown name is refused and leaves the gear as it
    // was.
    EXPECT_FALSE(controller->SetGear("Gallop"));
    EXPECT_EQ(controller->gear(), 2);
}

TEST_F(Locomotion, TurnsTowardsTheDirectionAtTheGearsTurnSpeed) {
    Boot();
    input->moveInput = {1, 0};  // to the right: +X
    host->Step(1, kDt);          // the input reaches the controller
    Seconds(0.5f);
    EXPECT_NEAR(Yaw(), 60, 3);  // 120 degrees per second
    // The 90 degrees are reached after 0.75 s. From then on the animal must hold the heading and
    // not swing past it.
    Seconds(1);
    EXPECT_NEAR(Yaw(), 90, 0.5f);
    EXPECT_NEAR(body->velocity().x, 1.5f, 0.02f);
    EXPECT_NEAR(body->velocity().z, 0, 0.02f);

    // Straight behind: it turns on the spot before it runs.
    input->moveInput = {-1, 0};
    host->Step(2, kDt);
    // The direction is now opposite to the heading, so within two frames the speed has to be
    // dropping already.
    EXPECT_LT(std::fabs(body->velocity().x), 1.5f);
    // Half a turn at 120 degrees per second takes 1.5 s, which leaves 0.5 s to get up to speed.
    Seconds(2);
    EXPECT_NEAR(std::fabs(Yaw()), 90, 0.5f);
    EXPECT_NEAR(body->velocity().x, -1.5f, 0.02f);
    EXPECT_NEAR(body->angularVelocity().x, 0, 1e-4f);  // kept upright
    EXPECT_NEAR(body->angularVelocity().z, 0, 1e-4f);
}

TEST_F(Locomotion, CameraRelativeInputFollowsTheCameraHeading) {
    // Component 4 is the AnimalInput.
    Boot(0, [](Json& a) { a["components"][4]["fields"]["cameraRelative"] = true; });
    SceneObject* cam = SceneObject::Create("Cam");
    input->cameraTransform = cam->transform();
    cam->transform()->SetEulerAngles({30, 90, 0});  // looking down towards +X
    input->moveInput = {0, 1};
    host->Step(1, kDt);
    // The camera's downward tilt must not shorten the direction: just its heading counts, so
    // forward is a full 1 along x.
    EXPECT_NEAR(input->lastDirection().x, 1, 1e-4f);
    EXPECT_NEAR(input->lastDirection().z, 0, 1e-4f);
    input->moveInput = {3, 4};  // longer than 1: cut to 1
    host->Step(1, kDt);
    // (3, 4) has length 5. Uncut it would ask for more than the full speed of a gear.
    EXPECT_NEAR(input->lastDirection().Magnitude(), 1, 1e-4f);
}

TEST_F(Locomotion, JumpsOnlyFromTheGroundAndLandsAgain) {
    Boot();
    // Clears anything left from before, so the value read below comes from this jump.
    animator->ResetTrigger("Jump");
    controller->Jump();
    float top = Peak(0.3f);  // rising
    EXPECT_TRUE(controller->isJumping());
    EXPECT_FALSE(controller->isGrounded());
    EXPECT_TRUE(animator->GetBool("Jump"));
    EXPECT_FALSE(animator->GetBool("Grounded"));
    controller->Jump();  // in the air: dropped
    host->Step(1, kDt);
    // The request is dropped, not saved up, or the animal would jump again by itself on landing.
    EXPECT_FALSE(controller->jumpRequested());
    // The highest point may fall in either stretch, so the larger of the two is kept.
    top = std::max(top, Peak(1.5f));
    EXPECT_NEAR(top, 0.25f * 7, 0.01f);  // jumpHeight × jumpHeightMultiplier
    EXPECT_TRUE(controller->isGrounded());
    EXPECT_FALSE(controller->isJumping());
    EXPECT_NEAR(Pos().y, 0, 0.02f);

    // A higher multiplier (the jump jets) jumps higher, from the same request.
    controller->jumpHeightMultiplier = 21;
    controller->Jump();
    // 0.25 × 21 = 5.25 m. The higher jump lasts longer, hence the 2.5 s before the landing is
    // checked.
    EXPECT_NEAR(Peak(2.5f), 0.25f * 21, 0.01f);
    EXPECT_TRUE(controller->isGrounded());
}

TEST_F(Locomotion, GroundOffTheMaskIsNoGround) {
    // Component 3 is the controller. The ground box is on the layer Ground, which this mask leaves
    // out, while the physics contact itself does not depend on the mask.
    Boot(0, [](Json& a) { a["components"][3]["fields"]["groundLayers"] = {"Default"}; });
    EXPECT_FALSE(controller->isGrounded());
    controller->Jump();
    EXPECT_LT(Peak(1), 0.05f);  // stands on the box all the same, but cannot jump from it
}

TEST_F(Locomotion, GravityMultiplierMakesTheFallFaster) {
    Boot();
    controller->gravityMultiplier = 3;
    controller->Jump();
    // The same height in a shorter time: the launch speed follows the stronger gravity.
    EXPECT_NEAR(Peak(0.5f), 1.75f, 0.01f);
    // 0.8 s after the request. With gravity at 9.81, a jump of 1.75 m takes about 1.2 s at
    // multiplier 1 and about 0.7 s at 3, so this check fails if the multiplier is ignored.
    Seconds(0.3f);
    EXPECT_TRUE(controller->isGrounded());
}

TEST_F(Locomotion, SlopesAreWalkedUpUnlessTooSteep) {
    Boot(20);
    EXPECT_TRUE(controller->isGrounded());
    // Taken after the settling in Boot, so any change from here on is sliding.
    Vector3 still = Pos();
    Seconds(1);
    EXPECT_NEAR(Pos().z, still.z, 0.01f);  // stands without sliding
    input->moveInput = {0, 1};
    Seconds(2);
    Vector3 up = Pos() - still;
    // 1.5 m/s for 2 s is 3 m along the slope, or about 2.8 m along z at 20 degrees, less a little
    // for speeding up.
    EXPECT_GT(up.z, 2.5f);
    // Rise over run has to match the slope, about 0.36, which shows that the animal follows the
    // surface without hopping or sinking.
    EXPECT_NEAR(up.y / up.z, std::tan(20 * 3.14159265f / 180), 0.02f);
    EXPECT_TRUE(controller->isGrounded());

    Boot(60);  // steeper than maxSlopeAngle: no footing, it slides down
    EXPECT_FALSE(controller->isGrounded());
    Vector3 start = Pos();
    // Without footing the jump must not work. The ground rises towards +Z, so sliding down shows
    // as a falling z.
    controller->Jump();
    Seconds(0.5f);
    EXPECT_LT(Pos().z, start.z - 0.3f);
}

TEST_F(Locomotion, DisabledControllerNeitherMovesNorKeepsAJump) {
    Boot();
    auto* capsule = deer->GetComponent<CapsuleCollider>();
    EXPECT_EQ(capsule->material().dynamicFriction, 0);  // the controller's while enabled
    // Rotation about y is left free, since that is how the animal turns.
    EXPECT_EQ(body->constraints(), kFreezeRotationX | kFreezeRotationZ);
    Vector3 start = Pos();
    // Friction and constraints are on loan: disabling has to restore both, so that whatever takes
    // over the body finds it as it was.
    controller->SetEnabled(false);
    EXPECT_FLOAT_EQ(capsule->material().dynamicFriction, 0.6f);  // given back
    EXPECT_EQ(body->constraints(), kFreezeNone);
    input->moveInput = {0, 1};
    controller->Jump();
    // Refused at the call itself, so nothing is waiting when the controller is enabled again.
    EXPECT_FALSE(controller->jumpRequested());
    Seconds(1);
    // The input component is still enabled and asks to walk forward, yet a disabled controller
    // must not act on it.
    EXPECT_NEAR((Pos() - start).Magnitude(), 0, 1e-3f);
    controller->SetEnabled(true);
    host->Step(1, kDt);
    EXPECT_FALSE(controller->isJumping());  // the request made while disabled is gone
    Seconds(1);
    // The input is still held, so the animal walks off without a new command.
    EXPECT_GT(Pos().z - start.z, 1.0f);

    // Jump, then disable at once (the ragdoll does): re-enabling later does not jump.
    controller->Jump();
    controller->SetEnabled(false);
    controller->SetEnabled(true);
    EXPECT_FALSE(controller->jumpRequested());
}

TEST_F(Locomotion, InputSwitchStopsTheAnimalAndTakesASource) {
    Boot();
    input->moveInput = {0, 1};
    Seconds(1);
    input->SetEnabled(false);
    // The direction is cleared by the disabling itself, with no step in between. Otherwise the
    // controller would go on walking in the last direction it was given.
    EXPECT_EQ(controller->moveDirection(), Vector3::Zero());
    Seconds(0.5f);
    EXPECT_NEAR(body->velocity().z, 0, 1e-3f);
    float stopped = Pos().z;
    Seconds(0.5f);
    EXPECT_NEAR(Pos().z, stopped, 1e-3f);

    input->SetEnabled(true);
    bool jump = false;
    // moveInput still says forward, so walking back shows that the source is used in its place.
    input->SetMoveSource([] { return Vector2{0, -1}; });
    // The exchange answers true once for each press and resets the flag, so one press is one jump.
    input->SetJumpSource([&jump] { return std::exchange(jump, false); });
    // The half turn takes 1.5 s at 120 degrees per second, and the rest is for getting up to
    // speed.
    Seconds(2);
    EXPECT_NEAR(body->velocity().z, -1.5f, 0.02f);  // turned round and walking back
    jump = true;
    EXPECT_GT(Peak(0.5f), 1.0f);
}

TEST_F(Locomotion, BuiltInCodeTheBodyMayComeAfterTheController) {
    Boot();
    SceneObject* calf = SceneObject::Create("Calf");
    calf->transform()->SetPosition({5, 0.01f, 0});
    auto* c = calf->AddComponent<AnimalController>();
    // The controller has to put up with a missing body for as long as it lasts, and look for it
    // again on later steps.
    host->Step(2, kDt);  // no body yet: nothing happens
    calf->AddComponent<Rigidbody>();
    calf->AddComponent<SphereCollider>()->SetCenter({0, 0.5f, 0});
    host->Step(5, kDt);
    // There is no AnimalInput on this one: the direction goes straight to the controller and holds
    // until changed.
    c->Move({0, 0, 1});
    Seconds(1);
    EXPECT_TRUE(c->isGrounded());
    EXPECT_GT(calf->transform()->position().z, 1.0f);
    // A collider added after the controller gets its friction taken over too.
    EXPECT_EQ(calf->GetComponent<SphereCollider>()->material().dynamicFriction, 0);
}

TEST_F(Locomotion, KinematicBodyIsLeftAlone) {
    Boot();
    body->SetKinematic(true);
    Vector3 start = Pos();
    input->moveInput = {0, 1};
    controller->Jump();
    Seconds(0.5f);
    EXPECT_NEAR((Pos() - start).Magnitude(), 0, 1e-4f);
    // A kinematic body is moved by others, so the controller reports no ground even though the
    // animal is standing on it.
    EXPECT_FALSE(controller->isGrounded());
    body->SetKinematic(false);
    Seconds(1);
    // The jump asked for while kinematic must not go off once the body is dynamic again. The held
    // input, on the other hand, takes effect.
    EXPECT_FALSE(controller->isJumping());
    EXPECT_GT(Pos().z - start.z, 0.5f);
}

TEST_F(Locomotion, FootstepsFollowTheActiveSwitch) {
    Boot();
    auto* audio = deer->GetComponent<AudioSource>();
    input->moveInput = {0, 1};
    controller->Trot();
    Seconds(2);
    float walked = Pos().z;
    int taken = steps->stepCount();
    // One step for every 0.5 m: about 6.7 m at a trot gives 13.
    EXPECT_NEAR(taken, static_cast<int>(walked / 0.5f), 1);
    EXPECT_GT(audio->oneShotCount(), 0);

    steps->Active = false;
    // The animal keeps trotting for about 3.5 m here, without a step being counted.
    Seconds(1);
    EXPECT_EQ(steps->stepCount(), taken);

    steps->Active = true;
    controller->Jump();  // no steps in the air
    Seconds(0.3f);
    // This also shows that the distance covered while switched off is not made up for in steps
    // afterwards.
    EXPECT_EQ(steps->stepCount(), taken);

    // A teleport is not a walk.
    Seconds(1.5f);
    int before = steps->stepCount();
    controller->Stop();
    Seconds(0.5f);
    before = steps->stepCount();
    deer->transform()->SetPosition(Pos() + Vector3{0, 0, 50});
    Seconds(0.2f);
    // Counted as walking, 50 m would add 100 steps at once. One is allowed for the ordinary
    // movement around it.
    EXPECT_LE(steps->stepCount() - before, 1);
}

TEST_F(Locomotion, LookAtTurnsTheHeadWhileActive) {
    Boot();
    Transform* head = deer->transform()->Find("Neck/Head");
    Transform* target = SceneObject::Find("Target")->transform();
    // Kept to compare with later: switching off has to bring the head back to exactly this
    // rotation.
    Quaternion rest = head->rotation();
    // 60 degrees to the right.
    target->SetPosition(head->position() + Vector3{0.866f, 0, 0.5f} * 10);

    look->active = true;
    // Three times the blend time of 0.1 s, so the weight has reached its end.
    Seconds(0.3f);
    EXPECT_NEAR(look->weight(), 1, 1e-4f);
    Vector3 toTarget = (target->position() - head->position()).Normalized();
    EXPECT_GT(Vector3::Dot(head->forward(), toTarget), 0.999f);
    // Shared over the chain: the neck turns by half.
    Transform* neck = deer->transform()->Find("Neck");
    // Two bones share the 60 degrees, 30 each. The head inherits the neck's part and adds its own.
    EXPECT_NEAR(neck->eulerAngles().y, 30, 1);
    Seconds(0.3f);  // held, not added up
    EXPECT_GT(Vector3::Dot(head->forward(), toTarget), 0.999f);

    look->active = false;
    Seconds(0.3f);
    EXPECT_NEAR(look->weight(), 0, 1e-4f);
    EXPECT_NEAR(Quaternion::Angle(head->rotation(), rest), 0, 0.1f);

    // Behind: the turn stops at maxAngle.
    target->SetPosition({0, head->position().y, -10});
    look->active = true;
    Seconds(0.3f);
    // The target is at the head's height and straight behind, a turn of 180 degrees, so the limit
    // decides how far the head goes.
    EXPECT_NEAR(Quaternion::Angle(head->rotation(), rest), look->maxAngle, 0.5f);

    // Aim with no target and no camera: nothing to look at.
    look->Target = nullptr;
    EXPECT_FALSE(look->hasLookPoint());
    Seconds(0.3f);
    EXPECT_NEAR(look->weight(), 0, 1e-4f);
}

TEST_F(Locomotion, LookAtAimsWhereTheCameraLooks) {
    Boot();
    Transform* head = deer->transform()->Find("Neck/Head");
    // Without a target the look point is taken from the main camera.
    look->Target = nullptr;
    SceneObject* cam = SceneObject::Create("Cam");
    cam->SetTag("MainCamera");
    cam->AddComponent<Camera>();
    cam->transform()->SetPosition({0, 3, -5});
    // A negative pitch looks up, so the head has to rise towards the look point and not just turn
    // sideways.
    cam->transform()->SetEulerAngles({0, -30, 0});
    look->active = true;
    Seconds(0.3f);
    // The direction is checked against the component's own look point, so this tests that the head
    // follows that point, not how far along the view it lies.
    Vector3 aimed = (look->lookPoint() - head->position()).Normalized();
    EXPECT_GT(Vector3::Dot(head->forward(), aimed), 0.999f);
    look->aim = false;  // the aim switch off: the head comes back
    Seconds(0.3f);
    EXPECT_NEAR(look->weight(), 0, 1e-4f);
}

TEST_F(Locomotion, WritesTheAnimatorParameters) {
    Boot();
    EXPECT_TRUE(animator->GetBool("Grounded"));
    // The walk gear sets no animatorSpeed, so this is the value used without one.
    EXPECT_FLOAT_EQ(animator->GetFloat("SpeedMultiplier"), 1);
    input->moveInput = {0, 1};
    controller->Run();
    Seconds(1);
    EXPECT_NEAR(animator->GetFloat("Speed"), 7, 0.01f);
    EXPECT_FLOAT_EQ(animator->GetFloat("SpeedMultiplier"), 2);  // the run gear's animator speed
    EXPECT_NEAR(animator->GetFloat("Turn"), 0, 1e-3f);
    // The parameter has to reach the playing state as well, doubling the speed of its animation.
    EXPECT_FLOAT_EQ(animator->GetCurrentStateInfo(0).speedMultiplier, 2);
    input->moveInput = {-1, 0};
    // Turning left by 90 degrees at the run gear's 180 per second takes 0.5 s, so after 0.1 s the
    // turn is still at its full rate.
    Seconds(0.1f);
    EXPECT_NEAR(animator->GetFloat("Turn"), -1, 1e-3f);  // full turn to the left
    input->moveInput = {};
    // Slowing from 7 m/s at 30 m/s² takes less than 0.25 s, so both values have come to rest.
    Seconds(1);
    EXPECT_NEAR(animator->GetFloat("Speed"), 0, 1e-3f);
    EXPECT_NEAR(animator->GetFloat("Turn"), 0, 1e-3f);
}

}  // namespace
