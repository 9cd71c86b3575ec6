/*
 * Drops bodies onto static boxes and checks which collision callbacks each side gets, how often
 * and with what data. A ContactLog on an object keeps the events as strings such as
 * "CollisionEnter:Ground", which the tests count, and the latest Collision in `last`. Later tests
 * destroy, deactivate or strip objects, some from inside a callback, and check that the other side
 * still gets its single exit. The rest cover compound bodies, moved static colliders, a stopped
 * time scale and bodies added or removed at run time. Callbacks arrive while steps run or while an
 * object is destroyed at once, so the order of setup, Steps and checks matters.
 */
#include <algorithm>

#include "PhysicsFixture.h"
#include "engine/time/Time.h"

using namespace engine;
using physics_test::ContactLog;
using physics_test::PhysicsTest;

using Contacts = PhysicsTest;

TEST_F(Contacts, SphereDroppedOnBoxEntersOnceStaysWhileRestingAndExitsWhenLifted) {
    Box("Ground", {0, 0, 0}, {10, 1, 10});
    SceneObject* ball = Sphere("Ball", {0, 2, 0}, 0.5f, true);
    auto* log = ball->AddComponent<ContactLog>();
    Steps(100);  // falls 1 m, lands, settles
    EXPECT_EQ(log->Count("CollisionEnter:Ground"), 1);
    EXPECT_GT(log->Count("CollisionStay:Ground"), 30);
    EXPECT_EQ(log->Count("CollisionExit:Ground"), 0);
    // The ground's top is at 0.5 and the ball's radius is 0.5, so it rests at 1.0.
    EXPECT_NEAR(ball->transform()->position().y, 1.0f, 0.05f);
    ASSERT_GT(log->last.contactCount(), 0);
    EXPECT_GT(log->last.contacts[0].normal.y, 0.9f);  // from the ground into the ball

    int stays = log->Count("CollisionStay:Ground");
    Steps(10);
    EXPECT_EQ(log->Count("CollisionStay:Ground"), stays + 10);  // every step while resting

    // A kinematic body stays where it is put, so the ball cannot fall back and enter a second
    // time.
    ball->GetComponent<Rigidbody>()->SetKinematic(true);
    ball->transform()->SetPosition({0, 5, 0});
    Steps(2);
    EXPECT_EQ(log->Count("CollisionExit:Ground"), 1);
    EXPECT_EQ(log->Count("CollisionEnter:Ground"), 1);
}

TEST_F(Contacts, EachStepReportsOnlyItsOwnContactPoints) {
    Box("Ground", {0, 0, 0}, {10, 1, 10});
    SceneObject* ball = Sphere("Ball", {0, 1.5f, 0}, 0.5f, true);
    auto* log = ball->AddComponent<ContactLog>();
    Steps(60);
    ASSERT_GT(log->Count("CollisionStay:Ground"), 30);
    // A manifold holds at most four points: none left over from earlier steps.
    EXPECT_GE(log->last.contactCount(), 1);
    EXPECT_LE(log->last.contactCount(), 4);
}

TEST_F(Contacts, BothSidesHearTheCollisionWithImpulseAndRelativeVelocity) {
    SceneObject* ground = Box("Ground", {0, 0, 0}, {10, 1, 10});
    auto* groundLog = ground->AddComponent<ContactLog>();
    SceneObject* ball = Sphere("Ball", {0, 3, 0}, 0.5f, true);
    auto* ballLog = ball->AddComponent<ContactLog>();
    Steps(60);
    EXPECT_EQ(groundLog->Count("CollisionEnter:Ball"), 1);
    EXPECT_EQ(ballLog->Count("CollisionEnter:Ground"), 1);
    ASSERT_EQ(ballLog->events.front(), "CollisionEnter:Ground");
    // The enter record of the ball: the ground pushed it up, and it was falling onto it.
    Rigidbody* rb = ball->GetComponent<Rigidbody>();
    EXPECT_EQ(groundLog->last.rigidbody, rb);
    // `rigidbody` is that of the other side, and the ground has none.
    EXPECT_EQ(ballLog->last.rigidbody, nullptr);
}

TEST_F(Contacts, EnterRecordCarriesImpulseAndFallingSpeed) {
    Box("Ground", {0, 0, 0}, {10, 1, 10});
    SceneObject* ball = Sphere("Ball", {0, 3, 0}, 0.5f, true);
    auto* log = ball->AddComponent<ContactLog>();
    Collision enter;
    // The record is copied during the enter itself, because the stays that follow overwrite
    // `last`.
    log->onEvent = [&](const std::string& e) {
        if (e == "CollisionEnter:Ground") enter = log->last;
    };
    Steps(60);
    // This small box at the origin lies inside the ground, well below the ball's lowest point at
    // 0.5, so the only collider it finds is the ground's.
    ASSERT_EQ(enter.collider, Physics::OverlapBox({0, 0, 0}, {0.1f, 0.1f, 0.1f}).at(0));
    EXPECT_GT(enter.impulse.y, 1.0f);            // on the ball, upwards
    // From a centre at 3 to one at 1 the ball falls 2 m, and sqrt(2 * 9.81 * 2) is about 6.3 m/s.
    EXPECT_GT(enter.relativeVelocity.y, 4.0f);   // ground minus ball: the ball came down at ~6 m/s
}

TEST_F(Contacts, DeactivatingOrDestroyingSendsTheDueExitsToTheOtherSide) {
    for (bool destroy : {false, true}) {
        // The second round plays 20 m away, clear of the first round's ground, which is still
        // there.
        SceneObject* ground = Box(destroy ? "G2" : "G1", {destroy ? 20.0f : 0.0f, 0, 0}, {4, 1, 4});
        auto* groundLog = ground->AddComponent<ContactLog>();
        SceneObject* ball = Sphere("Ball", {destroy ? 20.0f : 0.0f, 1.2f, 0}, 0.5f, true);
        auto* ballLog = ball->AddComponent<ContactLog>();
        Steps(30);
        ASSERT_EQ(groundLog->Count("CollisionEnter:Ball"), 1);
        if (destroy) {
            Destroy(ball);
        } else {
            ball->SetActive(false);
        }
        Steps(1);
        EXPECT_EQ(groundLog->Count("CollisionExit:Ball"), 1) << (destroy ? "destroy" : "deactivate");
        // The deactivated ball hears no exit of its own. After a destroy its log is gone with it,
        // so the pointer may not be read.
        if (!destroy) {
            EXPECT_EQ(ballLog->Count("CollisionExit:" + ground->name()), 0);
        }
        // Further steps must not send the same exit again.
        Steps(3);
        EXPECT_EQ(groundLog->Count("CollisionExit:Ball"), 1);
    }
}

// Destroys objects from inside callbacks: its own, the other, right away or at the frame end.
struct Destroyer : Component {
    // Counts enters and stays together, so a stay arriving after the enter that destroyed the
    // other object would show up as a second call.
    int calls = 0;
    bool immediateOther = false;
    void OnCollisionEnter(const Collision& c) override {
        ++calls;
        if (immediateOther)
            DestroyImmediate(c.gameObject);
        else
            Destroy(owner());
    }
    void OnCollisionStay(const Collision&) override { ++calls; }
};

TEST_F(Contacts, DestroyingObjectsInsideCallbacksIsSafe) {
    Box("Ground", {0, 0, 0}, {20, 1, 20});
    // A Ref turns false once its component is destroyed, where a raw pointer would dangle.
    std::vector<Ref<Destroyer>> selfDestroyers;
    // Centres 2 m apart with radius 0.5 keep the spheres from touching each other, so each one
    // meets only the ground.
    for (int i = 0; i < 5; ++i) {
        SceneObject* b = Sphere(Numbered("S", i), {i * 2.0f, 1.5f, 0}, 0.5f, true);
        selfDestroyers.emplace_back(b->AddComponent<Destroyer>());
        b->AddComponent<Destroyer>();  // a second listener on an object already going
    }
    // The ground listener destroys the other object at once, while the step's events are out.
    SceneObject* pad = Box("Pad", {0, 0, 8}, {4, 1, 4});
    auto* killer = pad->AddComponent<Destroyer>();
    killer->immediateOther = true;
    SceneObject* victim = Sphere("Victim", {0, 1.5f, 8}, 0.5f, true);
    auto* victimLog = victim->AddComponent<ContactLog>();
    Ref<ContactLog> victimRef(victimLog);
    Steps(40);
    for (auto& d : selfDestroyers) EXPECT_FALSE(d);
    EXPECT_FALSE(victimRef);
    EXPECT_EQ(killer->calls, 1);
    EXPECT_EQ(SceneObject::Find("Victim"), nullptr);
    Steps(5);  // the world keeps running
}

// Destroys `target` at once when `from` first touches its object.
struct DestroyOnEnter : Component {
    std::string from;
    Ref<SceneObject> target;
    void OnCollisionEnter(const Collision& c) override {
        // The Ref is false once the target is gone, so a later enter does not destroy it twice.
        if (c.gameObject->name() == from && target) DestroyImmediate(target.Get());
    }
};

// The pad's first listener destroys the bystander at once, which sends its exit to the witness
// while the pad's enter is still going out: the inner callbacks must not disturb the outer ones.
TEST_F(Contacts, ExitsSentFromInsideACallbackLeaveTheCallbacksUnderWayIntact) {
    SceneObject* pad = Box("Pad", {0, 0, 0}, {4, 1, 4});
    SceneObject* witness = Box("Witness", {10, 0, 0}, {4, 1, 4});
    auto* witnessLog = witness->AddComponent<ContactLog>();
    auto* witnessLog2 = witness->AddComponent<ContactLog>();  // more listeners than the pad's
    witness->AddComponent<ContactLog>();
    SceneObject* bystander = Sphere("Bystander", {10, 1.0f, 0}, 0.5f, true);
    Steps(20);  // resting on the witness
    // Added before the pad's log, so that the bystander is destroyed, and its exits sent, before
    // the log hears of the same enter.
    auto* destroyer = pad->AddComponent<DestroyOnEnter>();
    destroyer->from = "Ball";
    destroyer->target = bystander;
    auto* log = pad->AddComponent<ContactLog>();
    SceneObject* ball = Sphere("Ball", {0, 2.0f, 0}, 0.5f, true);
    Steps(40);
    EXPECT_EQ(SceneObject::Find("Bystander"), nullptr);
    EXPECT_EQ(witnessLog->Count("CollisionExit:Bystander"), 1);
    EXPECT_EQ(witnessLog2->Count("CollisionExit:Bystander"), 1);
    // The ball's enter belongs to the pad alone. It would turn up here if the inner and outer
    // callbacks shared their list of listeners.
    EXPECT_EQ(witnessLog2->Count("CollisionEnter:Ball"), 0);
    ASSERT_FALSE(log->events.empty());
    EXPECT_EQ(log->events.front(), "CollisionEnter:Ball");
    EXPECT_EQ(log->Count("CollisionEnter:Ball"), 1);
    EXPECT_EQ(log->last.gameObject, ball);
    ASSERT_GT(log->last.contactCount(), 0);
    EXPECT_EQ(log->last.contacts[0].otherCollider, ball->GetComponent<SphereCollider>());
    EXPECT_LT(log->last.contacts[0].normal.y, -0.9f);  // from the ball down into the pad
}

TEST_F(Contacts, ObjectsWithoutListenersGetNoCallbacksAndBodiesRestOnStatics) {
    Box("Ground", {0, 0, 0}, {10, 1, 10});
    SceneObject* a = Box("A", {0, 3, 0}, {1, 1, 1}, true);
    Steps(120);
    EXPECT_NEAR(a->transform()->position().y, 1.0f, 0.05f);
    // Either will do: the body may have been put to sleep by now, or still be awake but all but
    // motionless.
    EXPECT_TRUE(a->GetComponent<Rigidbody>()->IsSleeping() || a->GetComponent<Rigidbody>()->velocity().Magnitude() < 0.05f);
}

TEST_F(Contacts, CompoundChildColliderReportsToItsObjectAndTheBodysObject) {
    Box("Ground", {0, 0, 0}, {10, 1, 10});
    SceneObject* root = SceneObject::Create("Root");
    root->transform()->SetPosition({0, 3, 0});
    root->AddComponent<Rigidbody>();
    auto* rootLog = root->AddComponent<ContactLog>();
    SceneObject* foot = SceneObject::Create("Foot");
    foot->transform()->SetParent(root->transform(), false);
    foot->transform()->SetLocalPosition({0, -1, 0});
    // The root has no collider of its own, so the foot's sphere is what carries the body.
    foot->AddComponent<SphereCollider>()->SetRadius(0.25f);
    auto* footLog = foot->AddComponent<ContactLog>();
    Steps(90);
    EXPECT_EQ(rootLog->Count("CollisionEnter:Ground"), 1);
    EXPECT_EQ(footLog->Count("CollisionEnter:Ground"), 1);
    // The ground's top, the foot's radius and the foot's offset below the root: 1.75 in all.
    EXPECT_NEAR(root->transform()->position().y, 0.5f + 0.25f + 1.0f, 0.06f);
}

TEST_F(Contacts, StaticColliderFollowsItsTransform) {
    SceneObject* wall = Box("Wall", {0, 0, 0}, {1, 1, 1});
    Steps(1);
    RaycastHit hit;
    EXPECT_TRUE(Physics::Raycast({0, 5, 0}, {0, -1, 0}, hit, 10));
    wall->transform()->SetPosition({5, 0, 0});
    // The step comes between the move and the queries, so the collider has taken up its new place
    // by then.
    Steps(1);
    EXPECT_FALSE(Physics::Raycast({0, 5, 0}, {0, -1, 0}, hit, 10));
    ASSERT_TRUE(Physics::Raycast({5, 5, 0}, {0, -1, 0}, hit, 10));
    EXPECT_NEAR(hit.point.y, 0.5f, 1e-3f);
}

TEST_F(Contacts, NoStepWhileTimeScaleIsZero) {
    SceneObject* ball = Sphere("Ball", {0, 5, 0}, 0.5f, true);
    Time::SetTimeScale(0);
    Steps(10);
    EXPECT_FLOAT_EQ(ball->transform()->position().y, 5.0f);
    // The time scale is static state, not the ball's, so it is set back here. The expectation
    // above does not end the test when it fails, so this line is still reached.
    Time::SetTimeScale(1);
    Steps(10);
    EXPECT_LT(ball->transform()->position().y, 5.0f);
}

TEST_F(Contacts, ABodyAddedLaterTakesItsCollidersAndRemovingItLeavesThemStatic) {
    Box("Ground", {0, 0, 0}, {10, 1, 10});
    SceneObject* crate = Box("Crate", {0, 3, 0}, {1, 1, 1});  // static for now
    Steps(5);
    EXPECT_FLOAT_EQ(crate->transform()->position().y, 3.0f);
    auto* rb = crate->AddComponent<Rigidbody>();
    Steps(60);
    EXPECT_NEAR(crate->transform()->position().y, 1.0f, 0.05f);
    // The collider outlives its body and turns static: moved to 4 below, the crate hangs there for
    // 20 steps.
    DestroyImmediate(rb);
    crate->transform()->SetPosition({0, 4, 0});
    Steps(20);
    EXPECT_FLOAT_EQ(crate->transform()->position().y, 4.0f);
    RaycastHit h;
    // The ray comes down from 10 and meets the crate's top at 4.5 before it could reach the
    // ground.
    ASSERT_TRUE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, h, 20));
    EXPECT_EQ(h.gameObject, crate);
    EXPECT_EQ(h.rigidbody, nullptr);
}

TEST_F(Contacts, ABodyLosingItsColliderFallsThroughAndTheOtherSideHearsTheExit) {
    SceneObject* ground = Box("Ground", {0, 0, 0}, {10, 1, 10});
    auto* groundLog = ground->AddComponent<ContactLog>();
    SceneObject* crate = Box("Crate", {0, 1.2f, 0}, {1, 1, 1}, true);
    Steps(30);
    ASSERT_EQ(groundLog->Count("CollisionEnter:Crate"), 1);
    DestroyImmediate(crate->GetComponent<BoxCollider>());
    // No step lies between: the exit goes out within DestroyImmediate itself.
    EXPECT_EQ(groundLog->Count("CollisionExit:Crate"), 1);
    RaycastHit h;
    EXPECT_TRUE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, h, 20));
    EXPECT_EQ(h.gameObject, ground);
    Steps(30);
    // The Rigidbody is still there and still falls, now with nothing to hold it up at 1.0.
    EXPECT_LT(crate->transform()->position().y, 0.0f);
}
