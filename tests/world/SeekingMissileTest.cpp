// The rigid-body seeking missile: it takes the first "Ennemy" as its target, turns towards it
// without speeding up and faces along its flight, and lets it go once out of range.
#include <gtest/gtest.h>

#include "TestHost.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "world/SeekingMissile3D.h"

namespace {

using engine::SceneObject;
using engine::Vector3;

// Flies a missile along z at 10 units per second and watches how it finds, follows and loses an
// enemy. SetUp() turns gravity off, so a change in velocity comes from the guidance. Tests place
// an object tagged "Ennemy", step the host, and read the target, the velocity and the found and
// lost callbacks.
class Seeking : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(t_.StartEmpty());
        engine::Physics::SetGravity({0, 0, 0});
        SceneObject* m = SceneObject::Create("Missile");
        // The object stays inactive until its search angle and intensity are set, so it goes live
        // with both in place.
        m->SetActive(false);
        body_ = m->AddComponent<engine::Rigidbody>();
        missile_ = m->AddComponent<SeekingMissile3D>();
        missile_->searchAngle = 120;
        missile_->guidanceIntensity = 2;
        m->SetActive(true);
        body_->SetVelocity({0, 0, 10});
    }
    SceneObject* Enemy(Vector3 at) {
        SceneObject* e = SceneObject::Create("Enemy");
        e->SetTag("Ennemy");
        e->transform()->SetPosition(at);
        return e;
    }
    TestHost t_;
    engine::Rigidbody* body_ = nullptr;
    SeekingMissile3D* missile_ = nullptr;
};

TEST_F(Seeking, WithoutAnEnemyThereIsNoTargetAndTheMissileFliesOn) {
    t_.Step(10);
    EXPECT_EQ(missile_->target.Get(), nullptr);
    EXPECT_NEAR((body_->velocity() - Vector3{0, 0, 10}).Magnitude(), 0, 1e-3f);
}

TEST_F(Seeking, ItTurnsTowardsTheEnemyWithoutSpeedingUpAndFacesItsFlight) {
    int found = 0;
    missile_->onTargetFound = [&](engine::Transform&) { ++found; };
    SceneObject* enemy = Enemy({20, 0, 30});
    t_.Step(30);
    ASSERT_EQ(missile_->target.Get(), enemy->transform());
    EXPECT_EQ(found, 1);
    // The square root of 1300 is about 36.06. The missile has flown some 5 units by now, so this
    // is the distance at which the target was found, not the current one.
    EXPECT_NEAR(missile_->targetDistance, std::sqrt(20.0f * 20 + 30 * 30), 0.5f);
    const Vector3 v = body_->velocity();
    EXPECT_GT(v.x, 1);
    EXPECT_LE(v.Magnitude(), 10 + 1e-3f);
    EXPECT_NEAR((missile_->transform()->forward() - v.Normalized()).Magnitude(), 0, 1e-2f);
}

TEST_F(Seeking, ATargetBehindOrFartherThanWhenFoundIsLostUnlessItMayNotBe) {
    bool lost = false;
    missile_->onTargetLost = [&] { lost = true; };
    SceneObject* enemy = Enemy({0, 0, 20});
    t_.Step(2);
    ASSERT_NE(missile_->target.Get(), nullptr);
    enemy->transform()->SetPosition({0, 0, 60});  // ahead, but farther than when found
    t_.Step();
    EXPECT_TRUE(lost);
    t_.Step();  // found again, at its new distance
    ASSERT_NE(missile_->target.Get(), nullptr);
    lost = false;
    // The distance kept from the second find is about 60, so this move is well within it and the
    // loss can come from the angle alone.
    enemy->transform()->SetPosition({0, 0, -5});  // nearer, but behind
    t_.Step();
    EXPECT_TRUE(lost);
    lost = false;
    // The enemy is still behind, yet with this flag off the missile must hold it for three steps
    // and report no loss.
    missile_->canLoseTarget = false;
    enemy->transform()->SetPosition({0, 0, -5});
    t_.Step(3);
    EXPECT_FALSE(lost);
    EXPECT_EQ(missile_->target.Get(), enemy->transform());
}

}  // namespace
