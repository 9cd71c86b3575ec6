// Enemy guns and the police officer on a small scene: the laser sight resting on the deer or
// a wall, the gun's cadence, the burst, the bullet emitter's switch, and the officer's
// attack, range, time-out and walk back, set off by its post's trigger.
#include <gtest/gtest.h>

#include "TestHost.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "population/EnemyGuns.h"
#include "population/Police.h"

namespace {

using engine::SceneObject;
using engine::Vector3;

const char* kScene = R"({"objects": [
    { "name": "UpdateManager", "components": [ { "type": "UpdateManager" } ] },
    { "name": "DataAssetManager", "components": [ { "type": "DataAssetManager", "fields": {
        "deerAttackData": "data/DeerAttackData", "enemyData": "data/EnemyData", "effectData": "data/EffectData",
        "constant": "data/Constant" } } ] },
    { "name": "EraManager", "components": [ { "type": "EraManager" } ] },
    { "name": "Deer", "transform": { "position": [0, 1, 10] },
      "components": [ { "type": "BoxCollider", "fields": { "size": [1, 1, 1] } }, { "type": "DHitbox" } ] },
    { "name": "Wall", "transform": { "position": [0, 1, -50] },
      "components": [ { "type": "BoxCollider", "fields": { "size": [4, 4, 0.2] } } ] },
    { "name": "Gunner", "transform": { "position": [0, 1, 0] },
      "components": [
        { "type": "EnemyController" },
        { "type": "LaserSight", "fields": { "startTransform": "Muzzle", "hitPointSphere": "Point", "maxDistance": 30 } },
        { "type": "EnemyGun", "fields": { "gunType": "Revolver", "laserSight": ".", "attackIndex": 1,
          "FireFXParent": ["Muzzle", "Muzzle 2"] } },
        { "type": "EnemyGunWithoutHit", "fields": { "gunType": "Revolver", "attackIndex": 1, "bullet_s": "Muzzle",
          "FireFXParent": ["Muzzle", "Muzzle 2", "Point", "."], "isRapid": true, "rapidFireInterval": 0.1, "rapidCount": 3 } } ],
      "children": [ { "name": "Muzzle", "transform": { "position": [0, 0, 0.6] } },
                    { "name": "Muzzle 2", "transform": { "position": [0.2, 0, 0.6] } },
                    { "name": "Point" } ] },
    { "name": "Emitter", "components": [ { "type": "GunFire", "fields": { "bulletEffect": "Effects/PoliceBullet", "fireInterval": 0.5 } } ] },
    { "name": "Officer", "transform": { "position": [20, 0, 0] },
      "components": [ { "type": "Police", "fields": { "guns": ["/Emitter::GunFire"] } }, { "type": "NavMeshAgent" } ] },
    { "name": "Post", "transform": { "position": [20, 0, 0] },
      "components": [ { "type": "BoxCollider", "fields": { "size": [4, 4, 4], "isTrigger": true } },
                      { "type": "PolicePostTrigger", "fields": { "police": "/Officer::Police" } } ] }
]})";

class EnemyGuns : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(t.Start(kScene));
        gunner = SceneObject::Find("Gunner");
        gun = gunner->GetComponent<EnemyGun>();
        sight = gunner->GetComponent<LaserSight>();
        t.Step(2);  // the colliders join the world
    }
    TestHost t;
    SceneObject* gunner = nullptr;
    EnemyGun* gun = nullptr;
    LaserSight* sight = nullptr;
};

TEST_F(EnemyGuns, TheSightOnTheDeerFiresOncePerIntervalMuzzlesInTurnAndAWallStopsIt) {
    gunner->GetComponent<EnemyGunWithoutHit>()->SetEnabled(false);
    EXPECT_TRUE(sight->IsHit);
    EXPECT_NEAR(sight->hitPointSphere->position().z, 9.5f, 0.05f);
    const float interval = gun->effects.effect_Gun.FireInterval;  // the Revolver row: 0.5 s
    ASSERT_GT(interval, 0.2f);
    // Shots hit the deer and are gone at once: count the firings.
    int shots = 0;
    float last = gun->lastFiredTime;
    auto run = [&](int frames) {
        for (int i = 0; i < frames; ++i) {
            t.Step(1, 0.05f);
            if (gun->lastFiredTime != last) ++shots, last = gun->lastFiredTime;
        }
    };
    EXPECT_GT(gun->lastFiredTime, -1.f);  // fired as soon as the sight rested on the deer
    const int index = gun->effects.currentGunIndex;
    run(int(interval / 0.05f) - 1);
    EXPECT_EQ(shots, 0);
    run(2);
    EXPECT_EQ(shots, 1);
    EXPECT_NE(gun->effects.currentGunIndex, index);  // two muzzles in turn
    run(40);  // 2 s more: "more than" the interval apart, 0.55 s at these frames
    EXPECT_EQ(shots, 4);

    SceneObject::Find("Wall")->transform()->SetPosition({0, 1, 5});
    run(30);
    EXPECT_FALSE(sight->IsHit);
    EXPECT_EQ(shots, 4);
}

TEST_F(EnemyGuns, ABurstFiresThreeShotsAtTheIntervalAndTheEmitterOnlyWhenOn) {
    gun->SetEnabled(false);
    // Four muzzles in turn: the next muzzle's index counts the burst's shots.
    EnemyGunWithoutHit* burst = gunner->GetComponent<EnemyGunWithoutHit>();
    ASSERT_EQ(burst->effects.FireFXList.size(), 4u);
    burst->Fire();
    EXPECT_EQ(burst->effects.currentGunIndex, 1);
    t.Step(2, 0.05f);
    EXPECT_EQ(burst->effects.currentGunIndex, 2);
    t.Step(2, 0.05f);
    EXPECT_EQ(burst->effects.currentGunIndex, 3);
    t.Step(10, 0.05f);
    EXPECT_EQ(burst->effects.currentGunIndex, 3);

    auto bullets = [] { return engine::FindObjectsOfType<engine::Rigidbody>(true).size(); };
    GunFire* emitter = SceneObject::Find("Emitter")->GetComponent<GunFire>();
    t.Step(20, 0.05f);
    EXPECT_EQ(bullets(), 0u);  // off
    emitter->isFire = true;
    t.Step(20, 0.05f);  // 1 s at 0.5 s
    EXPECT_EQ(bullets(), 2u);
}

TEST_F(EnemyGuns, TheOfficerChasesFiresInRangeAndWalksBackAfterAMinute) {
    Police* police = SceneObject::Find("Officer")->GetComponent<Police>();
    GunFire* emitter = SceneObject::Find("Emitter")->GetComponent<GunFire>();
    SceneObject* suspect = SceneObject::Find("Deer");
    EXPECT_TRUE(police->Waiting());
    EXPECT_FALSE(emitter->isFire);

    // The deer walks into the post.
    suspect->transform()->SetPosition({20, 0, 10});
    SceneObject::Find("Post")->GetComponent<PolicePostTrigger>()->OnTriggerEnter(
        *suspect->GetComponent<engine::Collider>());
    EXPECT_EQ(police->state, Police::State::Attack);
    t.Step();
    EXPECT_TRUE(emitter->isFire);  // exactly 10 away: in range (the agent is off any mesh and stays)
    suspect->transform()->SetPosition({20, 0, 10.5f});
    t.Step();
    EXPECT_FALSE(emitter->isFire);

    suspect->transform()->SetPosition({20, 1, 3});
    t.Step(59 * 4, 0.25f);
    EXPECT_EQ(police->state, Police::State::Attack);
    EXPECT_TRUE(emitter->isFire);
    t.Step(8, 0.25f);  // the minute is up, the suspect still in range
    EXPECT_FALSE(emitter->isFire);
    EXPECT_TRUE(police->Waiting());  // never left its post: back at once
}

}  // namespace
