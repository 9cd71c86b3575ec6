/*
 * Moves bodies into, through and next to trigger colliders and counts the events that ContactLog
 * components record as "event:object name". The name is that of the object holding the other
 * collider, which matters when a collider sits on a child of the body. Events come from physics
 * steps, so each test sets up its objects, steps, and only then reads the logs. The counts are
 * mostly exact, so a repeated or a missing event fails alike.
 */
#include <iterator>
#include <string>

#include "PhysicsFixture.h"

using namespace engine;
using physics_test::ContactLog;
using physics_test::PhysicsTest;

using Triggers = PhysicsTest;

namespace {
struct Marker : Component {
    // Differs from the 42 that the test sets, so a default-made Marker can't pass for the ball's
    // own.
    int value = 7;
};
// Reads a component of the other collider's object when it enters.
struct Reader : Component {
    int seen = 0;
    void OnTriggerEnter(Collider& other) override {
        if (auto* m = other.GetComponent<Marker>()) seen = m->value;
    }
};
}  // namespace

// The zone reaches from y = -1 to 1 and the ball has radius 0.25, so it enters with its centre
// near 1.25 and leaves near -1.25. Both sides log the meeting, each under the other's name.
TEST_F(Triggers, BodyPassingThroughATriggerEntersAndExitsWithTheOtherCollider) {
    SceneObject* zone = Box("Zone", {0, 0, 0}, {2, 2, 2});
    zone->GetComponent<BoxCollider>()->SetTrigger(true);
    auto* zoneLog = zone->AddComponent<ContactLog>();
    auto* reader = zone->AddComponent<Reader>();
    SceneObject* ball = Sphere("Ball", {0, 3, 0}, 0.25f, true);
    ball->AddComponent<Marker>()->value = 42;
    auto* ballLog = ball->AddComponent<ContactLog>();
    Steps(80);  // falls through the zone and out below
    EXPECT_EQ(zoneLog->Count("TriggerEnter:Ball"), 1);
    EXPECT_EQ(zoneLog->Count("TriggerExit:Ball"), 1);
    EXPECT_GT(zoneLog->Count("TriggerStay:Ball"), 0);
    EXPECT_EQ(ballLog->Count("TriggerEnter:Zone"), 1);
    EXPECT_EQ(ballLog->Count("TriggerExit:Zone"), 1);
    EXPECT_EQ(zoneLog->Count("CollisionEnter:Ball"), 0);
    EXPECT_EQ(reader->seen, 42);
    EXPECT_LT(ball->transform()->position().y, -2.0f);  // nothing stopped it
}

TEST_F(Triggers, TriggerUnderAMovingBodyFollowsItAndReportsToTheBody) {
    SceneObject* post = Box("Post", {0, 1, 5}, {1, 1, 1});  // static
    auto* postLog = post->AddComponent<ContactLog>();
    // The deer has no collider of its own; its only shape is the trigger on the child. Events must
    // therefore climb from the antler to the log on the object with the Rigidbody.
    SceneObject* deer = SceneObject::Create("Deer");
    auto* rb = deer->AddComponent<Rigidbody>();
    rb->SetKinematic(true);
    auto* deerLog = deer->AddComponent<ContactLog>();
    SceneObject* antler = SceneObject::Create("Antler");
    antler->transform()->SetParent(deer->transform(), false);
    antler->transform()->SetLocalPosition({0, 1, 1});
    auto* hit = antler->AddComponent<SphereCollider>();
    hit->SetTrigger(true);
    Steps(2);
    EXPECT_TRUE(deerLog->events.empty());
    // The antler sits 1 ahead of the deer, so it goes from z = 1 to z = 5, the centre of the post,
    // which spans 4.5 to 5.5. At the start they are well apart, hence the empty log above.
    deer->transform()->SetPosition({0, 0, 4});  // the antler reaches the post
    Steps(2);
    EXPECT_EQ(deerLog->Count("TriggerEnter:Post"), 1);
    // The post is told of the collider's object, Antler, and not of the body's object, Deer.
    EXPECT_EQ(postLog->Count("TriggerEnter:Antler"), 1);
    deer->transform()->SetPosition({0, 0, 0});
    Steps(2);
    EXPECT_EQ(deerLog->Count("TriggerExit:Post"), 1);
}

// The boxes overlap fully, but neither object has a Rigidbody, and a pair without one raises no
// events.
TEST_F(Triggers, StaticTriggerAndStaticColliderNeverMeet) {
    SceneObject* zone = Box("Zone", {0, 0, 0}, {2, 2, 2});
    zone->GetComponent<BoxCollider>()->SetTrigger(true);
    auto* log = zone->AddComponent<ContactLog>();
    Box("Wall", {0, 0, 0}, {1, 1, 1});
    Steps(5);
    EXPECT_TRUE(log->events.empty());
}

TEST_F(Triggers, DisabledListenersStillHearButDestroyedOnesNever) {
    SceneObject* zone = Box("Zone", {0, 0, 0}, {2, 2, 2});
    zone->GetComponent<BoxCollider>()->SetTrigger(true);
    auto* quiet = zone->AddComponent<ContactLog>();
    quiet->SetEnabled(false);
    auto* doomed = zone->AddComponent<ContactLog>();
    // A Ref turns false once its component is gone, which the raw pointer could not show.
    Ref<ContactLog> doomedRef(doomed);
    Destroy(doomed);
    Sphere("Ball", {0, 0, 0}, 0.25f, true);
    // Two steps of falling barely move the ball from the centre of the zone, so it enters once and
    // is still inside.
    Steps(2);
    EXPECT_EQ(quiet->Count("TriggerEnter:Ball"), 1);
    EXPECT_FALSE(doomedRef);
}

// Whether a trigger meets a body's collider, from deep inside to just apart, for each kind of
// trigger shape, and for a collider that is one child of a compound body.
TEST_F(Triggers, OverlapIsSeenFromDeepInsideToTheSurfaceAndNotBeyond) {
    enum class Zone { Sphere, Box, Capsule };
    struct Case {
        const char* what;
        Zone zone;
        float x;  // of the body's sphere (radius 0.5) from the trigger's centre
        bool compound;
        bool meets;
    };
    // Contact starts where the half widths add up. For the sphere and the box that is 1 + 0.5 =
    // 1.5, so 1.45 meets while 1.55 and 1.6 do not. For the capsule, measured across its axis, it
    // is 0.5 + 0.5 = 1, so 0.95 meets and 1.05 does not.
    const Case cases[] = {
        {"sphere, centres together", Zone::Sphere, 0, false, true},
        {"sphere, 5 cm in", Zone::Sphere, 1.45f, false, true},
        {"sphere, 5 cm apart", Zone::Sphere, 1.55f, false, false},
        {"box, centres together", Zone::Box, 0, false, true},
        {"box, 5 cm in", Zone::Box, 1.45f, false, true},
        {"box, 10 cm apart", Zone::Box, 1.6f, false, false},
        {"capsule, on its axis", Zone::Capsule, 0, false, true},
        {"capsule, 5 cm in", Zone::Capsule, 0.95f, false, true},
        {"capsule, 5 cm apart", Zone::Capsule, 1.05f, false, false},
        {"compound child, deep in", Zone::Sphere, 0.2f, true, true},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.what);
        // Objects of earlier cases stay in the world, so each case gets its own place 10 further
        // along z.
        const float z = 10.0f * static_cast<float>(i);
        SceneObject* zone = SceneObject::Create(Numbered("Zone", static_cast<int>(i)));
        zone->transform()->SetPosition({0, 5, z});
        Collider* trigger = nullptr;
        if (c.zone == Zone::Sphere) {
            auto* s = zone->AddComponent<SphereCollider>();
            s->SetRadius(1);
            trigger = s;
        } else if (c.zone == Zone::Box) {
            auto* b = zone->AddComponent<BoxCollider>();
            b->SetSize({2, 2, 2});
            trigger = b;
        } else {
            auto* cap = zone->AddComponent<CapsuleCollider>();
            cap->SetRadius(0.5f);
            cap->SetHeight(3);
            trigger = cap;
        }
        trigger->SetTrigger(true);
        auto* log = zone->AddComponent<ContactLog>();
        SceneObject* body = SceneObject::Create("Body");
        // Kinematic, so gravity doesn't pull it away from the distance being tested.
        body->AddComponent<Rigidbody>()->SetKinematic(true);
        SceneObject* ball = body;
        if (c.compound) {  // the body's own sphere lies well apart; its child's is the one inside
            // With x = 0.2 the parent stands at 4.2 and its sphere comes no nearer than 3.7, while
            // the trigger ends at 1. The child, 4 to the left, lands at 0.2.
            body->transform()->SetPosition({c.x + 4, 5, z});
            body->AddComponent<SphereCollider>()->SetRadius(0.5f);
            ball = SceneObject::Create("Child");
            ball->transform()->SetParent(body->transform(), false);
            ball->transform()->SetLocalPosition({-4, 0, 0});
        } else {
            body->transform()->SetPosition({c.x, 5, z});
        }
        ball->AddComponent<SphereCollider>()->SetRadius(0.5f);
        Steps(3);
        // For the compound case this is "Child", so the event has to name the child that was
        // touched and not the body.
        const std::string other = ball->name();
        EXPECT_EQ(log->Count("TriggerEnter:" + other), c.meets ? 1 : 0);
        // Of the three steps the first brings the enter and the other two a stay each.
        EXPECT_EQ(log->Count("TriggerStay:" + other), c.meets ? 2 : 0);
    }
}
