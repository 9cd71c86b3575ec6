#include "PhysicsFixture.h"

using namespace engine;
using physics_test::ContactLog;
using physics_test::PhysicsTest;

using Triggers = PhysicsTest;

namespace {
struct Marker : Component {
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
    deer->transform()->SetPosition({0, 0, 4});  // the antler reaches the post
    Steps(2);
    EXPECT_EQ(deerLog->Count("TriggerEnter:Post"), 1);
    EXPECT_EQ(postLog->Count("TriggerEnter:Antler"), 1);
    deer->transform()->SetPosition({0, 0, 0});
    Steps(2);
    EXPECT_EQ(deerLog->Count("TriggerExit:Post"), 1);
}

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
    Ref<ContactLog> doomedRef(doomed);
    Destroy(doomed);
    Sphere("Ball", {0, 0, 0}, 0.25f, true);
    Steps(2);
    EXPECT_EQ(quiet->Count("TriggerEnter:Ball"), 1);
    EXPECT_FALSE(doomedRef);
}
