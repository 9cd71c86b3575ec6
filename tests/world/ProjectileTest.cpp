// Shots and grenades from the factory's pools: the gun-kind table, straight flight through
// walls, the 3 s life, speeds, the exhausted plain-bullet pool, the hit router's effects and
// the grenade's timed explosion.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "TestHost.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "player/DamageManager.h"
#include "world/EffectManager.h"
#include "world/Grenade.h"
#include "world/ObjectHasHealthBar.h"
#include "world/PoolManager.h"
#include "world/Projectile.h"
#include "world/ProjectileManager.h"

namespace {

using engine::SceneObject;
using engine::Vector3;

// Fires shots and grenades through ProjectileManager::AddProjectile() and checks which pool lent
// the object, how it flies, what it hits and when it goes back. The fixture loads the manager
// prefab, adds a recording effect manager and sets up the pools before the projectile manager. The
// tests then share one pattern: launch, take the newest object from the back of the pool's in-use
// list, step the host by a counted number of frames, and compare positions, recorded effects and
// list sizes. Expected distances assume 60 steps per second, so 30 steps are half a second of
// flight.
struct RecEffects : EffectManager {
    std::vector<std::pair<EffectType, Vector3>> played;
    void EffectPlay(EffectType type, Vector3 point) override { played.emplace_back(type, point); }
};

// A destructible that takes every hit.
struct RecDestructible : ObjectHasHealthBar {
    std::vector<float> hits;
    bool GetDamage(float damage) override {
        hits.push_back(damage);
        return true;
    }
    // Forwards to the one-argument overload, so a hit is recorded once whichever overload the
    // caller uses.
    bool GetDamage(float damage, float) override { return GetDamage(damage); }
};

// Holds the running host and the effect recorder. Each test gets a fresh fixture, so effects and
// in-use shots do not carry over from one test to the next.
class Shots : public ::testing::Test {
protected:
    void SetUp() override {
        // The raw string needs its own delimiter J: the template name ends in a bracket followed
        // by a quote, which would close a plain raw string too early.
        ASSERT_TRUE(t_.Start(R"J({"objects": [
            { "template": "Prefabs/ManagerContainer (DontDestroy)", "name": "ManagerContainer" } ]})J"));
        fx_ = SceneObject::Create("Effects")->AddComponent<RecEffects>();
        PoolManager::Initialize();
        ProjectileManager::Initialize();
        t_.Step();
    }
    // Makes an untagged box centred on pos. With the default size it is 1 thick along z, so its
    // near face lies half a unit before pos.z: a box at z 20 is first touched at 19.5.
    SceneObject* Box(const std::string& name, Vector3 pos, Vector3 size = {4, 4, 1}) {
        SceneObject* o = SceneObject::Create(name);
        o->transform()->SetPosition(pos);
        o->AddComponent<engine::BoxCollider>()->SetSize(size);
        return o;
    }
    PoolData* Pool(const char* name) { return PoolManager::Pool(name); }
    // Reads the expected effect from the damage table itself, so the tests still hold if a row's
    // effect is changed. The type must have a row, as the result is dereferenced unchecked.
    EffectType RowEffect(DAttackType type) { return DamageManager::AttackRow(type)->effectType; }

    TestHost t_;
    RecEffects* fx_ = nullptr;
};

TEST_F(Shots, TheFactoryBuildsEveryKindsPoolAtItsSize) {
    EXPECT_EQ(Pool("DefaultBullet")->freeObjects.size(), 100u);
    for (const char* name : {"Grenade", "RabbitGun", "GLA01", "Revolver", "P01", "SMG02", "DMR01", "GAT01",
                             "EG01", "Shot1", "Shot2"}) {
        // Stops the test with the pool's name before the next line would dereference a null pool.
        ASSERT_NE(Pool(name), nullptr) << name;
        EXPECT_EQ(Pool(name)->freeObjects.size(), 20u) << name;
    }
}

// One row of the gun table. Pool and behaviour are separate because they can differ: a Revolver
// shot comes from the Revolver pool but flies with the DefaultBullet behaviour.
struct GunCase {
    GunType gun;
    const char* pool;
    const char* behaviour;
};

TEST_F(Shots, EachGunKindFliesFromItsPoolWithItsBehaviour) {
    const GunCase cases[] = {
        {GunType::RabbitGun, "RabbitGun", "RabbitGun"},
        {GunType::Grenade, "Grenade", "Grenade"},
        {GunType::GLA01, "GLA01", "GLA01"},
        {GunType::Revolver, "Revolver", "DefaultBullet"},
        {GunType::GAT01, "GAT01", "DefaultBullet"},
        {GunType::DMR01, "DMR01", "DefaultBullet"},
        {GunType::SMG02, "SMG02", "DefaultBullet"},
        {GunType::EG01, "EG01", "DefaultBullet"},
        {GunType::Shot1, "Shot1", "DefaultBullet"},
        {GunType::Shot2, "Shot2", "DefaultBullet"},
        {GunType::P01, "P01", "DefaultBullet"},
        {GunType::FT01, "SMG02", "DefaultBullet"},
        {GunType::LMG01, "SMG02", "DefaultBullet"},
        {GunType::Rocketpods, "SMG02", "DefaultBullet"},
        {GunType::LA, "SMG02", "DefaultBullet"},
        {GunType::Other, "DefaultBullet", "DefaultBullet"},
        {GunType::DesertEagle, "DefaultBullet", "DefaultBullet"},
        {GunType::AK47, "DefaultBullet", "DefaultBullet"},
        {GunType::FishWater, "DefaultBullet", "DefaultBullet"},
        {GunType::SubMachineGun, "DefaultBullet", "DefaultBullet"},
        {GunType::RoboGun, "DefaultBullet", "DefaultBullet"},
        {GunType::SG01, "DefaultBullet", "DefaultBullet"},
    };
    for (const GunCase& c : cases) {
        // Several kinds draw on one pool and nothing is stepped inside the loop, so earlier shots
        // are still out. SMG02, for example, starts its five rows with 0, 1, 2, 3 and 4 in use, so
        // the check compares with the count before the launch instead of with 1.
        const size_t before = Pool(c.pool)->inUseObjects.size();
        ProjectileManager::AddProjectile(DAttackType::Shot1, c.gun, {0, 50, 0}, {0, 50, 10});
        PoolData* pool = Pool(c.pool);
        ASSERT_EQ(pool->inUseObjects.size(), before + 1) << c.pool;
        SceneObject* shot = pool->inUseObjects.back().Get();
        bool found = false;
        // Compares the type name exactly over the whole component list, so a shot with a different
        // flight component does not pass.
        for (const auto& comp : shot->components()) found |= comp->TypeName() == c.behaviour;
        EXPECT_TRUE(found) << static_cast<int>(c.gun) << " " << c.behaviour;
    }
    // P01's shots fly at 10.
    auto* p01 = Pool("P01")->inUseObjects.back()->GetComponent<Projectile>();
    EXPECT_EQ(p01->projectileData.speed, 10);
    EXPECT_EQ(p01->projectileData.templateName, "P01");
}

TEST_F(Shots, ABulletFliesThroughAWallAndHitsWhatIsBehindThenGoesBack) {
    SceneObject* wall = Box("Wall", {0, 0, 10});
    wall->SetTag("Wall");
    Box("Behind", {0, 0, 20});
    ProjectileManager::AddProjectile(DAttackType::Shot1, GunType::Shot1, {0, 0, 0}, {0, 0, 30});
    SceneObject* shot = Pool("Shot1")->inUseObjects.back().Get();
    // Its local Y axis points along the flight.
    EXPECT_NEAR((shot->transform()->up() - Vector3{0, 0, 1}).Magnitude(), 0, 1e-4f);
    t_.Step(40);  // 0.67 s: 33 units at 50 per second
    // A single effect in the list shows that crossing the box tagged Wall at z 10 played none.
    ASSERT_EQ(fx_->played.size(), 1u);
    EXPECT_EQ(fx_->played[0].first, RowEffect(DAttackType::Shot1));
    EXPECT_NEAR(fx_->played[0].second.z, 19.5f, 1e-3f);  // the near face of the box behind
    EXPECT_TRUE(Pool("Shot1")->inUseObjects.empty());
    EXPECT_FALSE(shot->activeSelf());
    // The object is already back in its pool and inactive here, but the test allows one more step
    // before it expects the flight component to be gone.
    t_.Step();
    EXPECT_EQ(shot->GetComponent<Projectile>(), nullptr);
}

TEST_F(Shots, AShotThatTakesDamageShowsTheEffectOnceFromTheRouter) {
    SceneObject* crate = Box("Crate", {0, 0, 10});
    auto* d = crate->AddComponent<RecDestructible>();
    ProjectileManager::AddProjectile(DAttackType::Shot2, GunType::Shot2, {0, 0, 0}, {0, 0, 30});
    // 20 steps carry the shot about 16.7 units at 50 per second, well past the crate's near face
    // at 9.5. Exactly one hit and one effect must result, so neither the flight nor the router may
    // add a second.
    t_.Step(20);
    EXPECT_EQ(d->hits.size(), 1u);
    EXPECT_EQ(fx_->played.size(), 1u);
}

TEST_F(Shots, AShotThatHitsNothingGoesBackThreeSecondsAfterLaunchAbout150UnitsOut) {
    ProjectileManager::AddProjectile(DAttackType::Shot1, GunType::Other, {0, 0, 0}, {1, 0, 0});
    SceneObject* shot = Pool("DefaultBullet")->inUseObjects.back().Get();
    t_.Step(177);  // 2.95 s
    ASSERT_EQ(Pool("DefaultBullet")->inUseObjects.size(), 1u);
    // 2.95 s at 50 per second is 147.5. The tolerance of 1 covers a launch that is one frame early
    // or late, as a frame is 0.83 units.
    EXPECT_NEAR(shot->transform()->position().x, 147.5f, 1.0f);
    // Brings the total to 182 steps, or 3.03 s, just past the end of the shot's life. No effect
    // may be played, since it ended without a hit.
    t_.Step(5);
    EXPECT_TRUE(Pool("DefaultBullet")->inUseObjects.empty());
    EXPECT_TRUE(fx_->played.empty());
}

TEST_F(Shots, AnEnemyShotAtSpeedZeroFliesAtFiftyAndOneAtTwentyAtTwenty) {
    EnemyAttack bite;
    bite.effectType = EffectType::EnemyAttack;
    // The last argument is the speed: 0 falls back to 50, while the 20 on the next shot is kept.
    ProjectileManager::AddProjectile(bite, GunType::Revolver, {0, 0, 0}, {0, 0, 1}, 0);
    ProjectileManager::AddProjectile(bite, GunType::EG01, {0, 0, 0}, {0, 0, 1}, 20);
    SceneObject* fast = Pool("Revolver")->inUseObjects.back().Get();
    SceneObject* slow = Pool("EG01")->inUseObjects.back().Get();
    EXPECT_FALSE(fast->GetComponent<Projectile>()->projectileData.IsDeersAttack);
    EXPECT_EQ(fast->GetComponent<Projectile>()->projectileData.HitLayerMask,
              ProjectileManager::hitLayerMask_FromEnemy);
    t_.Step(60);
    EXPECT_NEAR(fast->transform()->position().z, 50, 1.0f);
    EXPECT_NEAR(slow->transform()->position().z, 20, 0.5f);
    // An enemy shot on something that is not the deer's hit box shows the record's effect.
    Box("Post", {0, 0, 30});
    // The post is added only now, when the fast shot is already near z 50 and past it. The slow
    // one needs 9.5 units from z 20 to the near face at 29.5, about 0.48 s, so it makes the first
    // effect within these 30 steps.
    t_.Step(30);
    ASSERT_FALSE(fx_->played.empty());
    EXPECT_EQ(fx_->played[0].first, EffectType::EnemyAttack);
}

TEST_F(Shots, The101stPlainBulletTakesThePlaceOfTheOldest) {
    for (int i = 0; i < 100; ++i)
        ProjectileManager::AddProjectile(DAttackType::Shot1, GunType::AK47, {0, 0, 0}, {0, 0, 1});
    t_.Step();
    PoolData* pool = Pool("DefaultBullet");
    // The in-use list runs from oldest at the front to newest at the back; the checks below depend
    // on that order.
    SceneObject* oldest = pool->inUseObjects.front().Get();
    // Launched at height 5, unlike the first hundred, so the height check at the end tells the new
    // flight from the old one.
    ProjectileManager::AddProjectile(DAttackType::Shot1, GunType::AK47, {0, 5, 0}, {0, 5, 1});
    EXPECT_EQ(pool->inUseObjects.size(), 100u);
    // The recycled object moves from the front of the list to the back, and the count stays at
    // 100.
    EXPECT_EQ(pool->inUseObjects.back().Get(), oldest);
    t_.Step();
    // One flight behaviour only: the old one was stripped.
    std::vector<Projectile*> flights;
    oldest->GetComponents(flights);
    ASSERT_EQ(flights.size(), 1u);
    EXPECT_NEAR(oldest->transform()->position().y, 5, 1e-4f);
}

TEST_F(Shots, AGrenadeExplodesThreeSecondsAfterLaunchWithRadiusFive) {
    // The near box spans x 4 to 5, inside the radius of 5. The far one starts at 5.5, so it must
    // stay unhurt.
    RecDestructible* near = Box("Near", {4.5f, 0, 0}, {1, 1, 1})->AddComponent<RecDestructible>();
    RecDestructible* far = Box("Far", {6, 0, 0}, {1, 1, 1})->AddComponent<RecDestructible>();
    ProjectileManager::AddProjectile(DAttackType::Grenade, GunType::Grenade, {0, 0, 0}, {0, 0, 1});
    SceneObject* g = Pool("Grenade")->inUseObjects.back().Get();
    // Held where it was thrown, so the blast centre is known.
    auto* body = g->GetComponent<engine::Rigidbody>();
    ASSERT_NE(body, nullptr);
    // A kinematic body is not moved by gravity or by its throwing velocity, so the grenade stays
    // at the origin.
    body->SetKinematic(true);
    g->transform()->SetPosition({0, 0, 0});
    t_.Step(170);  // 2.83 s
    EXPECT_TRUE(fx_->played.empty());
    EXPECT_EQ(Pool("Grenade")->inUseObjects.size(), 1u);
    // Totals 185 steps, or 3.08 s, so the blast falls between 2.83 s and here.
    t_.Step(15);
    ASSERT_EQ(fx_->played.size(), 1u);
    EXPECT_EQ(fx_->played[0].first, RowEffect(DAttackType::Grenade));
    EXPECT_LT(fx_->played[0].second.Magnitude(), 0.01f);
    EXPECT_EQ(near->hits.size(), 1u);
    EXPECT_TRUE(far->hits.empty());
    EXPECT_TRUE(Pool("Grenade")->inUseObjects.empty());
    body->SetKinematic(false);
}

}  // namespace
