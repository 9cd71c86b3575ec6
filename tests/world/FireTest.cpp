// Fire: growth to its largest size, burning what stands in it, spreading once to a burnable
// thing that passes through, water, fire accidents, and the fire fighter's cycle (with a
// stand-in agent that walks straight to its destination).
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "TestHost.h"
#include "engine/core/SceneObject.h"
#include "engine/kits/ik/AimIK.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/time/Time.h"
#include "population/FireVictim.h"
#include "population/NPCRoot.h"
#include "world/Fire.h"
#include "world/FireFighter.h"
#include "world/FireManager.h"
#include "world/ObjectHasHealthBar.h"

namespace {

using engine::SceneObject;
using engine::Vector3;

// Walks its transform straight at 10 units a second toward the destination while enabled.
struct StraightAgent : FireFighterNav {
    engine::Transform* body = nullptr;
    Vector3 destination;
    bool enabled = false;
    bool onMesh = true;
    // Keeps the requests in order, so a test can count them and tell a request that was not made
    // from one that repeated the old destination.
    std::vector<Vector3> asked;
    bool isOnNavMesh() const override { return onMesh; }
    void SetDestination(Vector3 p) override {
        destination = p;
        asked.push_back(p);
    }
    // Reported to the fighter alone; Walk ignores it and goes right up to the destination.
    float stoppingDistance() const override { return 0.5f; }
    void SetEnabled(bool e) override { enabled = e; }
    // The test's run loop calls this after stepping the host, so a destination set during a frame
    // is walked toward in that same frame. The body pointer must be set before the agent is
    // enabled, because it is dereferenced without a check.
    void Walk(float dt) {
        if (!enabled) return;
        Vector3 to = destination - body->position();
        // Height is dropped so that a destination above or below the walker cannot keep it from
        // arriving.
        to.y = 0;
        const float step = 10 * dt;
        // The last step lands on the destination, at height 0, instead of overshooting and
        // swinging back and forth. This branch also takes the case of zero distance, so a zero
        // vector is not normalized. At 60 frames a second a step is about 0.17 units.
        body->SetPosition(to.Magnitude() <= step ? Vector3{destination.x, 0, destination.z}
                                                 : body->position() + to.Normalized() * step);
    }
};

// Gives each test an empty scene holding one FireManager that has already been through a frame.
// The manager belongs to the scene, so the raw pointer is good for as long as the host keeps that
// scene.
class FireTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(t_.StartEmpty());
        manager_ = SceneObject::Create("FireManager")->AddComponent<FireManager>();
        t_.Step();
    }
    // The position is in world space even when a parent is given: the moving body test asks for
    // height 3.5 on a box at height 3 and expects the two to stay 0.5 apart. A null from PopFire
    // is passed on, so a test that uses the fire should check it first.
    Fire* Pop(Vector3 at, engine::Transform* on = nullptr) {
        SceneObject* o = manager_->PopFire(at, on);
        return o ? o->GetComponent<Fire>() : nullptr;
    }
    // A box with a kinematic body (so it can be moved through triggers).
    SceneObject* Thing(const char* name, Vector3 at) {
        SceneObject* o = SceneObject::Create(name);
        o->transform()->SetPosition(at);
        o->AddComponent<engine::BoxCollider>()->SetSize({0.4f, 0.4f, 0.4f});
        o->AddComponent<engine::Rigidbody>()->SetKinematic(true);
        return o;
    }
    // Converts to whole frames at 60 a second: 0.2 s is 12 frames and 1.9 s is 114. The added half
    // rounds to the nearest frame, so a product that falls just under a whole number does not lose
    // one.
    void Seconds(float s) { t_.Step(static_cast<int>(s * 60 + 0.5f)); }
    TestHost t_{TestHost::WithStartupHooks()};
    FireManager* manager_ = nullptr;
};

TEST_F(FireTest, AFireGrowsToItsLargestSizeAndStaysUpright) {
    SceneObject* post = SceneObject::Create("Post");
    // Turned and tilted, so a fire that simply took over its parent's rotation would fail the
    // upright check below.
    post->transform()->SetEulerAngles({0, 45, 30});
    Fire* fire = Pop({0, 0, 0}, post->transform());
    ASSERT_NE(fire, nullptr);
    EXPECT_EQ(fire->transform()->parent(), post->transform());
    t_.Step();
    ASSERT_EQ(manager_->Fires().size(), 1u);
    t_.Step(300, 0.1f);  // 30 s
    // Size 4 after 30 s and 10 after 90 s fit a growth of 0.1 a second from a size of 1. The
    // tolerance of 0.05 is half a second of growth, which covers the single step taken before the
    // count starts.
    EXPECT_NEAR(fire->fireSize, 4, 0.05f);
    EXPECT_NEAR(fire->transform()->localScale().x, fire->fireSize, 1e-4f);
    EXPECT_NEAR(fire->transform()->GetChild(0)->localScale().y, fire->fireSize, 1e-4f);
    const Vector3 up = fire->transform()->forward();  // the flames' axis
    EXPECT_NEAR(up.y, 1, 1e-3f);
    t_.Step(600, 0.1f);  // 90 s in all
    EXPECT_NEAR(fire->fireSize, 10, 0.05f);
    t_.Step(100, 0.1f);
    // Compared exactly, because growth that is stopped at the limit lands on it, while 10 more
    // seconds of free growth would add another 1.
    EXPECT_EQ(fire->fireSize, Fire::maxSize);
}

TEST_F(FireTest, WhatStandsInAFireBurnsByItsDurability) {
    SceneObject* crate = SceneObject::Create("Crate");
    crate->transform()->SetPosition({0, 0.2f, 0});
    crate->AddComponent<engine::BoxCollider>()->SetSize({0.4f, 0.4f, 0.4f});
    auto* d = crate->AddComponent<ObjectHasHealthBar>();
    d->Durability = 2;
    Pop({0, 0, 0});
    Seconds(0.2f);
    // The baseline is read once the contact is established, so the next 2 s are burning
    // throughout: 10 a second for 2 s is 20, and durability 2 halves it to 10.
    const float start = d->HP;
    Seconds(2);
    EXPECT_NEAR(start - d->HP, 10, 0.6f);  // 10 a second over durability 2
}

TEST_F(FireTest, AResidentInAFireBurnsWhereverItStandsInTheScene) {
    // One at the top of the scene, one trapped inside its building's object.
    SceneObject* building = SceneObject::Create("Building");
    // The cast gives both list entries the same type; a bare nullptr beside a SceneObject pointer
    // would not compile here.
    for (SceneObject* parent : {static_cast<SceneObject*>(nullptr), building}) {
        SceneObject* resident = SceneObject::Create("Resident");
        if (parent) resident->transform()->SetParent(parent->transform());
        resident->transform()->SetPosition({parent ? 20.0f : 0.0f, 0, 0});
        auto* npc = resident->AddComponent<NPCRoot>();
        // The collider sits on a child, so the fire has to look upward from what it touches to
        // find the NPCRoot. In the second pass the resident is itself under the building, so going
        // straight to the topmost object would miss it.
        Thing("Body", {parent ? 20.0f : 0.0f, 0.2f, 0})->transform()->SetParent(resident->transform());
        Fire* fire = Pop({parent ? 20.0f : 0.0f, 0, 0});
        ASSERT_NE(fire, nullptr);
        Seconds(0.2f);
        const float start = npc->life;
        Seconds(2);
        EXPECT_NEAR(start - npc->life, 20, 1.2f) << (parent ? "nested" : "at the top");
        // Puts this fire out before the next pass lights its own 20 units away. Residents have no
        // durability to divide by, hence the full 20 lost in 2 s.
        fire->Water(100);
    }
}

TEST_F(FireTest, ABurnableThingPassingThroughCatchesFireOnceOnTheWayOut) {
    Fire* fire = Pop({0, 0.2f, 0});
    SceneObject* bench = Thing("Bench", {3, 0.2f, 0});
    auto* fireable = bench->AddComponent<Fireable>();
    SceneObject* stone = Thing("Stone", {0, 0.2f, 3});
    Seconds(0.2f);
    // Holds the object in the fire for 12 frames and then away from it for 12, so that physics
    // sees both the entering and the leaving. Catching fire happens on the leaving, so a test must
    // not look at the list before this returns.
    auto through = [&](SceneObject* o, Vector3 away) {
        o->transform()->SetPosition({0.1f, 0.2f, 0});
        Seconds(0.2f);
        o->transform()->SetPosition(away);
        Seconds(0.2f);
    };
    through(stone, {0, 0.2f, 3});
    EXPECT_EQ(manager_->Fires().size(), 1u);  // no burnable marker, no fire
    through(bench, {3, 0.2f, 0});
    ASSERT_EQ(manager_->Fires().size(), 2u);
    ASSERT_TRUE(fireable->IsBurning());
    Fire* caught = fireable->fire->GetComponent<Fire>();
    EXPECT_EQ(caught->transform()->parent(), bench->transform());
    // The first fire keeps its place at the front and the caught one is added behind it; the fire
    // fighter test relies on the older fire being taken first.
    EXPECT_EQ(manager_->Fires()[0].Get(), fire);
    through(bench, {3, 0.2f, 0});
    EXPECT_EQ(manager_->Fires().size(), 2u);  // burning already: no second fire
    // Out, it can catch again.
    caught->Water(100);
    Seconds(0.1f);
    EXPECT_FALSE(fireable->IsBurning());
    bench->transform()->SetPosition({-3, 0.2f, 0});  // (its own fire went with it)
    Seconds(0.2f);
    through(bench, {3, 0.2f, 0});
    // Two again and not three: the extinguished fire has left the list, so these are the first
    // fire and the bench's new one.
    EXPECT_EQ(manager_->Fires().size(), 2u);
}

TEST_F(FireTest, AFireOnAMovingBodyGoesWithIt) {
    SceneObject* ground = SceneObject::Create("Ground");
    ground->transform()->SetPosition({0, -0.5f, 0});
    // The top face is at height 0: the centre at -0.5 plus half of the thickness 1.
    ground->AddComponent<engine::BoxCollider>()->SetSize({50, 1, 50});
    SceneObject* box = SceneObject::Create("Box");
    box->transform()->SetPosition({0, 3, 0});
    box->AddComponent<engine::BoxCollider>();
    auto* body = box->AddComponent<engine::Rigidbody>();
    Fire* fire = Pop({0, 3.5f, 0}, box->transform());
    Seconds(0.1f);
    body->SetVelocity({4, 0, 0});
    // Falling 2.5 units takes about 0.7 s under ordinary gravity, which leaves the box time to
    // land and settle.
    Seconds(1.5f);
    EXPECT_GT(box->transform()->position().x, 1);
    EXPECT_NEAR(box->transform()->position().y, 0.5f, 0.1f);  // fell and lies on the ground
    // Measured as a distance and not as a height, so the check holds even if the box has tipped
    // over and carried the fire round to its side.
    EXPECT_NEAR((fire->transform()->position() - box->transform()->position()).Magnitude(), 0.5f, 0.1f);
}

TEST_F(FireTest, WaterPutsAFireOutInAboutItsSizeOverOnePointFourSeconds) {
    Fire* fire = Pop({0, 0, 0});
    fire->fireSize = 3;
    // The reference turns false once the fire is destroyed. The raw pointer would dangle, so it is
    // not used after the spraying.
    engine::Ref<Fire> alive(fire);
    SceneObject* spray = Thing("Spray", {0, 0, 0});
    spray->GetComponent<engine::BoxCollider>()->SetTrigger(true);
    spray->AddComponent<FireVanisher>();
    // Size 3 over 1.4 is about 2.14 s, so the fire is looked at on both sides of that moment:
    // alive after 1.9 s, gone after 2.4 s.
    Seconds(1.9f);
    EXPECT_TRUE(alive);
    Seconds(0.5f);
    EXPECT_FALSE(alive);
    EXPECT_TRUE(manager_->Fires().empty());
}

TEST_F(FireTest, AFireAccidentLightsOneBuildingAndWakesItsVictims) {
    manager_->StartFireAccident();  // no buildings: nothing
    t_.Step();
    EXPECT_TRUE(manager_->Fires().empty());

    SceneObject* house = SceneObject::Create("House");
    auto* building = house->AddComponent<FireBuilding>();
    SceneObject* spot = SceneObject::Create("Fire Position");
    spot->transform()->SetParent(house->transform());
    spot->transform()->SetLocalPosition({0, 2, 1});
    building->firePosition = spot->transform();
    SceneObject* resident = SceneObject::Create("Resident");
    building->victims.emplace_back(resident->AddComponent<FireVictim>());
    manager_->fireBuildings.emplace_back(building);
    t_.Step();
    EXPECT_FALSE(resident->activeSelf());  // hidden until the building burns
    manager_->StartFireAccident();
    t_.Step();
    ASSERT_EQ(manager_->Fires().size(), 1u);
    Fire* fire = manager_->Fires()[0].Get();
    EXPECT_EQ(fire->transform()->parent(), house->transform());
    // The house was left at the origin, so the spot's local position is also its world position.
    EXPECT_NEAR((fire->transform()->position() - Vector3{0, 2, 1}).Magnitude(), 0, 1e-4f);
    EXPECT_TRUE(resident->activeSelf());
}

TEST_F(FireTest, ADisabledOrDestroyedFireLeavesTheListAtOnce) {
    Fire* a = Pop({0, 0, 0});
    Fire* b = Pop({5, 0, 0});
    t_.Step();
    ASSERT_EQ(manager_->Fires().size(), 2u);
    // There is no step between the switch and the check: the list has to change within the call,
    // not at the next frame.
    a->owner()->SetActive(false);
    EXPECT_EQ(manager_->Fires().size(), 1u);
    EXPECT_EQ(manager_->Fires()[0].Get(), b);
    // The immediate form is used because an ordinary Destroy takes effect later, and the list
    // could not be checked on the next line.
    engine::DestroyImmediate(b->owner());
    EXPECT_TRUE(manager_->Fires().empty());
    a->owner()->SetActive(true);  // burning again, it is fought again
    EXPECT_EQ(manager_->Fires().size(), 1u);
}

TEST_F(FireTest, TheFighterPutsOutTheOlderFireGoesHomeAndOnlyThenTakesTheOther) {
    SceneObject* o = SceneObject::Create("Fire Fighter");
    auto* fighter = o->AddComponent<FireFighter>();
    fighter->aimSolver = o->AddComponent<engine::AimIK>();
    auto agent = std::make_unique<StraightAgent>();
    // Ownership moves into the fighter below, so this raw pointer is how the test keeps hold of
    // the agent. It is good while the fighter keeps that navigation.
    StraightAgent* nav = agent.get();
    nav->body = o->transform();
    fighter->SetNavigation(std::move(agent));
    manager_->fireFighter = fighter;
    t_.Step();
    EXPECT_EQ(fighter->state, FireFighter::State::Wait);
    EXPECT_FALSE(nav->enabled);

    Fire* older = Pop({40, 0, 0});
    t_.Step();
    // Nearer to the fighter than the older fire, 30 units against 40, so a fighter that chose by
    // distance would fail the target check.
    Fire* newer = Pop({0, 0, 30});
    engine::Ref<Fire> olderAlive(older), newerAlive(newer);
    auto run = [&](float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
            t_.Step();
            nav->Walk(engine::Time::deltaTime());
        }
    };
    run(0.1f);
    EXPECT_EQ(fighter->state, FireFighter::State::Attack);
    EXPECT_EQ(fighter->targetFire.Get(), older);
    EXPECT_TRUE(nav->enabled);
    EXPECT_FALSE(fighter->aimSolver->enabled());
    run(1.0f);  // 10 units walked: still beyond the hose's reach of 15
    EXPECT_LT(o->transform()->position().x, 25);
    EXPECT_FALSE(fighter->aimSolver->enabled());
    EXPECT_EQ(fighter->aimSolver->GetTarget(), older->transform());
    // With the fire at 40 and a reach of 15, spraying starts at x = 25. The three runs make 2.7 s,
    // or about 27 units of walking at most, which is just past it.
    run(1.6f);  // within reach: it aims and sprays
    EXPECT_GT(o->transform()->position().x, 25);
    EXPECT_TRUE(fighter->aimSolver->enabled());

    engine::Destroy(older->owner());  // burnt out
    run(0.2f);
    EXPECT_EQ(fighter->state, FireFighter::State::Return);
    EXPECT_EQ(nav->destination, Vector3{});
    EXPECT_FALSE(fighter->aimSolver->enabled());
    EXPECT_TRUE(newerAlive);
    EXPECT_NE(fighter->targetFire.Get(), newer);  // not before it is home
    // The way home is at most about 27 units, so under 3 s; the rest of the time lets the fighter
    // arrive and take the next fire.
    run(3.5f);
    EXPECT_EQ(fighter->state, FireFighter::State::Attack);
    EXPECT_EQ(fighter->targetFire.Get(), newer);
    newer->owner()->SetActive(false);  // a fire switched off is not waited on
    run(0.1f);
    EXPECT_EQ(fighter->state, FireFighter::State::Return);

    // Off the mesh the fighter is not sent anywhere.
    nav->onMesh = false;
    const size_t asked = nav->asked.size();
    fighter->SetDestination({1, 2, 3});
    EXPECT_EQ(nav->asked.size(), asked);
}

}  // namespace
