// Damage both ways: the router's deer-to-target and enemy-to-deer paths, the area damage, the
// deer's hit box, health and blow-off, and its one-shot and continuous attack colliders. The
// deer is the real template; targets are plain objects carrying recording stand-ins for the
// destructible objects and enemy hit boxes, whose own damage rules come later.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "TestHost.h"
#include "engine/anim/Animator.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/time/Time.h"
#include "flow/EraManager.h"
#include "framework/DataAssetManager.h"
#include "player/AreaDamage.h"
#include "player/DAttack.h"
#include "player/DBlowOff.h"
#include "player/DHitCollider.h"
#include "player/DHitColliderSpecial.h"
#include "player/DHitbox.h"
#include "player/DStatus.h"
#include "player/DamageManager.h"
#include "player/DeadCollider.h"
#include "player/VorrelManager.h"
#include "population/EnemyController.h"
#include "population/EnemyHitBox.h"
#include "world/CarPath.h"
#include "world/EffectManager.h"
#include "world/ObjectHasHealthBar.h"
#include "world/PoolManager.h"

namespace {

using engine::SceneObject;
using engine::Vector3;

// One recorded direct hit, kept as a pair so a test can check that the attack row's interval
// arrived unchanged beside a damage that was halved or replaced.
struct Hit {
    float damage;
    float interval;
};

// A destructible object that takes every hit (or refuses them all) and writes them down.
struct RecObject : ObjectHasHealthBar {
    std::vector<Hit> hits;
    std::vector<float> areaHits;
    bool accepts = true;
    // Direct hits arrive through this two-argument overload and area damage through the
    // one-argument one, so the separate lists show which path was taken. The hit is written down
    // before the answer is given, which lets a test tell a hit that was refused here from one that
    // was never delivered.
    bool GetDamage(float damage, float interval) override {
        hits.push_back({damage, interval});
        return accepts;
    }
    bool GetDamage(float damage) override {
        areaHits.push_back(damage);
        return accepts;
    }
};

struct RecHitBox : EnemyHitBox {
    std::vector<Hit> hits;
    std::vector<bool> ragdolls;
    // Accepts every hit, so when an enemy case records nothing, the router stopped the hit before
    // it got here.
    bool GetDamage(float damage, float interval, bool ragdoll) override {
        hits.push_back({damage, interval});
        ragdolls.push_back(ragdoll);
        return true;
    }
};

struct RecEffects : EffectManager {
    std::vector<std::pair<EffectType, Vector3>> played;
    // Records the call and plays nothing. Since refused hits must leave no effect, tests check the
    // exact number of entries as well as their type and point.
    void EffectPlay(EffectType type, Vector3 point) override { played.emplace_back(type, point); }
};

// Shots of one kind's pool in flight.
size_t InFlight(const char* pool) {
    const PoolData* p = PoolManager::Pool(pool);
    // A pool that does not exist counts as zero shots, so a test can ask about a kind of shot that
    // may not have been fired yet.
    return p ? p->inUseObjects.size() : 0;
}

struct RunningCar : CarPath {
    // Answers that it is driving without needing a path to follow. A box without this component
    // plays the part of the parked car.
    bool IsRunning() const override { return true; }
};

const DeerAttack& Row(DAttackType type) {
    // Dereferences the row without checking it, so pass only types that are in the attack table.
    // The tests for types outside the table call the damage functions directly instead.
    return *DamageManager::AttackRow(type);
}

// The deer template on a ground box, with the game's manager container.
class Damage : public ::testing::Test {
protected:
    // A fatal assertion here makes GoogleTest skip the test body, so the tests use these pointers
    // without checking them again. The ground box is 1 unit thick and centred at -0.5, which puts
    // its top at y = 0.
    void SetUp() override {
        ASSERT_TRUE(t_.Start(R"({"objects": [
            { "name": "Ground", "layer": "Ground", "transform": { "position": [0, -0.5, 0] },
              "components": [ { "type": "BoxCollider", "fields": { "size": [200, 1, 200] } } ] },
            { "name": "EraManager", "components": [ { "type": "EraManager" } ] },
            { "template": "Prefabs/Deer", "name": "Deer" } ]})"));
        // Has to exist before a test deals damage, because the effect checks read what this
        // component recorded.
        fx_ = SceneObject::Create("Effects")->AddComponent<RecEffects>();
        t_.Step(60);  // a second in: attack intervals measured from the start have passed
        hub_ = VorrelManager::Instance();
        ASSERT_NE(hub_, nullptr);
        hitbox_ = hub_->DHitboxScript.Get();
        status_ = hub_->DStatusScript.Get();
        ASSERT_NE(hitbox_, nullptr);
        ASSERT_NE(status_, nullptr);
        hitboxCollider_ = hitbox_->owner()->GetComponent<engine::Collider>();
        ASSERT_NE(hitboxCollider_, nullptr);
    }
    // A 1-unit box at `pos`, 5 units in front of the deer by default.
    SceneObject* Box(const std::string& name, Vector3 pos = {0, 1, 5}) {
        // With the default position the box spans y 0.5 to 1.5, clear of the ground, and z 4.5 to
        // 5.5, so the face towards the deer is at 4.5.
        SceneObject* o = SceneObject::Create(name);
        o->transform()->SetPosition(pos);
        o->AddComponent<engine::BoxCollider>();
        return o;
    }
    engine::Collider* ColliderOf(SceneObject* o) { return o->GetComponent<engine::Collider>(); }
    // An interval of 0 leaves the deer's own invincibility as the limit on repeated bites. Pass
    // ragdoll as true for a hit that should also blow the deer off.
    EnemyAttack Bite(int damage, float interval = 0, bool ragdoll = false) {
        EnemyAttack a;
        a.AttackName = "bite";
        a.Damage = damage;
        a.DamageInterval = interval;
        a.activateRagdoll = ragdoll;
        a.effectType = EffectType::EnemyAttack;
        return a;
    }
    // Counts 60 frames to the second and rounds to the nearest whole frame: 0.55 s becomes 33
    // steps and 0.45 s becomes 27. Waits in these tests therefore stay a few frames away from the
    // limit they check.
    void Seconds(float s) { t_.Step(static_cast<int>(std::lround(s * 60))); }

    TestHost t_{TestHost::WithStartupHooks()};
    RecEffects* fx_ = nullptr;
    VorrelManager* hub_ = nullptr;
    DHitbox* hitbox_ = nullptr;
    DStatus* status_ = nullptr;
    engine::Collider* hitboxCollider_ = nullptr;
};

// ---- deer to target ----

TEST_F(Damage, DeerHitsGoToLiveTargetsHalvedAndOnlyTakenHitsPlayTheirEffect) {
    enum Target {
        Destructible,
        BrokenDestructible,
        RefusingDestructible,
        Enemy,
        DeadEnemy,
        GrabbedEnemy,
        Trigger
    };
    struct Case {
        const char* name;
        Target target;
        bool maxPower;
        bool taken;
        float damage;  // what the target got; 0: nothing
    };
    const DeerAttack& foot = Row(DAttackType::Foot);
    // Dividing by 2.0f keeps the half when the row's damage is an odd number.
    const float half = foot.Damage / 2.0f;
    const Case cases[] = {
        {"destructible", Destructible, false, true, half},
        {"destructible at 0 HP", BrokenDestructible, false, false, 0},
        {"destructible that refuses", RefusingDestructible, false, false, half},
        {"enemy", Enemy, false, true, half},
        {"dead enemy", DeadEnemy, false, false, 0},
        {"grabbed enemy", GrabbedEnemy, false, false, 0},
        {"trigger", Trigger, false, false, 0},
        {"max power", Destructible, true, true, DamageManager::kMaxPowerDamage},
        {"max power on an enemy", Enemy, true, true, DamageManager::kMaxPowerDamage},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The recorder and the hub are shared by all the cases, so both are reset here; otherwise
        // an effect or the max power flag would carry over from the case before.
        fx_->played.clear();
        hub_->IsMaxPower = c.maxPower;
        SceneObject* o = Box(c.name);
        RecObject* object = nullptr;
        RecHitBox* hitBox = nullptr;
        if (c.target == Destructible || c.target == BrokenDestructible || c.target == RefusingDestructible ||
            c.target == Trigger) {
            object = o->AddComponent<RecObject>();
            if (c.target == BrokenDestructible) object->HP = 0;
            if (c.target == RefusingDestructible) object->accepts = false;
            // The object keeps its HP and would accept the hit, so the trigger flag is the one
            // reason left for nothing to arrive.
            if (c.target == Trigger) ColliderOf(o)->SetTrigger(true);
        } else {
            SceneObject* root = SceneObject::Create(std::string(c.name) + " root");
            auto* enemy = root->AddComponent<EnemyController>();
            if (c.target == DeadEnemy) enemy->HP = 0;
            if (c.target == GrabbedEnemy) enemy->Grabbed = true;
            // The enemy cases split the roles: the controller with HP and Grabbed sits on the
            // root, the hit box on the child that gets struck. Parenting comes first, so the
            // controller is already above the hit box when that is added.
            o->transform()->SetParent(root->transform());
            hitBox = o->AddComponent<RecHitBox>();
        }
        EXPECT_EQ(DamageManager::DamageFromDeer(ColliderOf(o), DAttackType::Foot), c.taken);
        // Exactly one of the two recorders was created for this case. The reference points into
        // that component, so the box must not be destroyed until the checks below are done.
        const std::vector<Hit>& got = object ? object->hits : hitBox->hits;
        if (c.damage == 0) {
            EXPECT_TRUE(got.empty());
        } else {
            ASSERT_EQ(got.size(), 1u);
            EXPECT_FLOAT_EQ(got[0].damage, c.damage);
            // Holds for the max power cases too: max power replaces the damage but leaves the
            // row's interval as it is.
            EXPECT_FLOAT_EQ(got[0].interval, foot.DamageInterval);
        }
        // No hit point given: the effect shows where the box is nearest the deer.
        ASSERT_EQ(fx_->played.size(), c.taken ? 1u : 0u);
        if (c.taken) {
            EXPECT_EQ(fx_->played[0].first, foot.effectType);
            const Vector3 expected = ColliderOf(o)->bounds().ClosestPoint(VorrelManager::DPosition());
            EXPECT_NEAR((fx_->played[0].second - expected).Magnitude(), 0, 1e-4f);
        }
        engine::DestroyImmediate(o);
    }
}

// Zero is a valid hit point and must not be read as "no point given". The first call passes the
// origin and expects the effect exactly there; the second passes nothing and falls back to the
// crate's near face at z = 4.5, which is why the check is for more than 4.
TEST_F(Damage, AHitPointAtTheOriginIsARealPointAndNoneMeansTheNearestPoint) {
    SceneObject* o = Box("Crate");
    o->AddComponent<RecObject>();
    ASSERT_TRUE(DamageManager::DamageFromDeer(ColliderOf(o), DAttackType::Foot, Vector3::Zero()));
    ASSERT_TRUE(DamageManager::DamageFromDeer(ColliderOf(o), DAttackType::Foot));
    ASSERT_EQ(fx_->played.size(), 2u);
    EXPECT_EQ(fx_->played[0].second.Magnitude(), 0);
    EXPECT_GT(fx_->played[1].second.z, 4);  // the crate's near face
}

TEST_F(Damage, AnEnemyHitBoxWithoutAControllerIsLoggedAndOneWithAControllerHurtsIt) {
    SceneObject* lone = Box("Lone Part");
    lone->AddComponent<EnemyHitBox>();
    EXPECT_FALSE(DamageManager::DamageFromDeer(ColliderOf(lone), DAttackType::Foot));
    EXPECT_TRUE(t_.Logged("ECSない！！ + Lone Part"));
    EXPECT_TRUE(fx_->played.empty());

    // A real hit box hands the halved kick to its controller.
    SceneObject* root = SceneObject::Create("Enemy");
    auto* enemy = root->AddComponent<EnemyController>();
    SceneObject* part = Box("Part");
    part->transform()->SetParent(root->transform());
    part->AddComponent<EnemyHitBox>();
    EXPECT_TRUE(DamageManager::DamageFromDeer(ColliderOf(part), DAttackType::Foot));
    // Runs the real hit box and controller instead of recorders: a controller starting at 100 HP
    // loses half the row's damage, the same amount the recording targets are sent.
    EXPECT_FLOAT_EQ(enemy->HP, 100 - Row(DAttackType::Foot).Damage / 2.0f);
    EXPECT_EQ(fx_->played.size(), 1u);
}

TEST_F(Damage, AnAttackTypeOutsideTheTableIsIgnoredWithALogLine) {
    SceneObject* o = Box("Crate");
    auto* object = o->AddComponent<RecObject>();
    EXPECT_FALSE(DamageManager::DamageFromDeer(ColliderOf(o), static_cast<DAttackType>(35)));
    EXPECT_FALSE(DamageManager::DamageFromDeer(ColliderOf(o), static_cast<DAttackType>(-1)));
    // The blast is centred on the crate itself, so distance cannot explain the missing area hit.
    // With the two calls above this makes three refusals, and each must log once.
    AreaDamage::DamageFromDeer(static_cast<DAttackType>(99), 5, {0, 1, 5});
    EXPECT_TRUE(object->hits.empty());
    EXPECT_TRUE(object->areaHits.empty());
    EXPECT_TRUE(fx_->played.empty());
    EXPECT_EQ(t_.CountLogged("has no row in the attack table"), 3);
}

TEST_F(Damage, AGunRowOutsideTheEffectTableIsIgnoredWithALogLine) {
    DataAssetManager* assets = DataAssetManager::Instance();
    ASSERT_NE(assets, nullptr);
    // This is a copy, so emptying the asset's table leaves it intact. It is put back straight
    // after Start, before the checks, so the shared asset is whole again whatever they find.
    const auto table = assets->effectData;
    assets->effectData = {};  // no gun rows at all
    DAttack* attack = hub_->DAttackScript.Get();
    const float interval = attack->fireInterval;
    attack->Start();
    assets->effectData = table;
    EXPECT_EQ(t_.CountLogged("has no row in the effect table"), 2);  // Shot1 and Shot2
    // A missing row must leave the interval that was set before, not overwrite it with an empty
    // value.
    EXPECT_EQ(attack->fireInterval, interval);
}

TEST_F(Damage, RagdollHitsPushTheTargetAwayFromTheDeer) {
    SceneObject* o = Box("Crate");
    o->AddComponent<RecObject>();
    auto* body = o->AddComponent<engine::Rigidbody>();
    // Guards the premise: if the row no longer asked for a ragdoll, the push check below would
    // fail for a reason that has nothing to do with the router.
    ASSERT_TRUE(Row(DAttackType::Beam_Big).activateRagdoll);
    ASSERT_TRUE(DamageManager::DamageFromDeer(ColliderOf(o), DAttackType::Beam_Big));
    t_.Step();
    EXPECT_GT(body->velocity().z, 0);  // away from the deer, which stands behind it
}

TEST_F(Damage, AnExplosionHitsTheFirstSixteenCollidersWithTheRowsFullDamage) {
    hub_->IsMaxPower = true;  // explosions ignore it
    std::vector<RecObject*> objects;
    for (int i = 0; i < 20; ++i) {
        // Lays the crates out in rows of five, x from -2 to 2 and z from 10 to 13: crate 7 has 7 %
        // 5 - 2 = 0 and 10 + 7 / 5 = 11, right at the blast's centre. The farthest are about 2.8
        // units from it, well inside the radius of 5, so only the limit of sixteen can spare any.
        SceneObject* o =
            Box(Numbered("Crate", i), {static_cast<float>(i % 5) - 2, 1, 10 + static_cast<float>(i / 5)});
        objects.push_back(o->AddComponent<RecObject>());
    }
    SceneObject* far = Box("Far", {0, 1, 60});
    auto* farObject = far->AddComponent<RecObject>();
    AreaDamage::DamageFromDeer(DAttackType::Grenade, 5, {0, 1, 11});
    int hit = 0;
    for (RecObject* o : objects) {
        // Which sixteen crates are found is left open, so the loop counts hits instead of naming
        // crates. It still insists that no crate is hit twice. The damage must be the whole row
        // value, neither halved nor raised by max power.
        ASSERT_LE(o->areaHits.size(), 1u);
        if (!o->areaHits.empty()) {
            ++hit;
            EXPECT_FLOAT_EQ(o->areaHits[0], static_cast<float>(Row(DAttackType::Grenade).Damage));
        }
        EXPECT_TRUE(o->hits.empty());  // no interval path
    }
    EXPECT_EQ(hit, 16);
    EXPECT_TRUE(farObject->areaHits.empty());
    ASSERT_EQ(fx_->played.size(), 1u);  // once, at the centre
    EXPECT_EQ(fx_->played[0].first, Row(DAttackType::Grenade).effectType);
}

// ---- enemy to deer ----

TEST_F(Damage, EnemyHitsCostHpPlayTheirEffectAndAreRefusedWhileInvincibleOrSwitchedOff) {
    const Vector3 from = hitbox_->transform()->position() + Vector3{0, 0, 5};  // straight ahead
    hub_->IsNoDamage = true;
    EXPECT_FALSE(DamageManager::DamageFromEnemy(hitboxCollider_, Bite(10), from));
    EXPECT_FLOAT_EQ(status_->DeerHP, 100);
    EXPECT_TRUE(fx_->played.empty());

    // Damage is switched back on before the stranger is tried, so that refusal can only come from
    // the collider not being the deer's hit box.
    hub_->IsNoDamage = false;
    SceneObject* stranger = Box("Stranger");
    EXPECT_FALSE(DamageManager::DamageFromEnemy(ColliderOf(stranger), Bite(10), from));

    EXPECT_TRUE(DamageManager::DamageFromEnemy(hitboxCollider_, Bite(10), from));
    EXPECT_FLOAT_EQ(status_->DeerHP, 90);
    ASSERT_EQ(fx_->played.size(), 1u);
    EXPECT_EQ(fx_->played[0].first, EffectType::EnemyAttack);
    const Vector3 nearest = hitboxCollider_->bounds().ClosestPoint(from);
    EXPECT_NEAR((fx_->played[0].second - nearest).Magnitude(), 0, 1e-4f);
    engine::Animator* body = hub_->Animator_Normal.Get();
    // The attacker stands straight ahead, an angle of 0, which DHitbox::AngleToIndex turns into 1.
    EXPECT_EQ(body->GetInteger("IDInt"), 1);  // from the front

    // Invincible for half a second: refused, no effect, no reaction.
    body->SetInteger("IDInt", 0);
    EXPECT_FALSE(DamageManager::DamageFromEnemy(hitboxCollider_, Bite(10), from));
    EXPECT_FLOAT_EQ(status_->DeerHP, 90);
    EXPECT_EQ(fx_->played.size(), 1u);
    // The value was cleared to 0 beforehand, an index that none of the angles tested in
    // DamageAngles gives, so a reaction to the refused hit would show up here.
    EXPECT_EQ(body->GetInteger("IDInt"), 0);
    Seconds(0.55f);
    EXPECT_TRUE(DamageManager::DamageFromEnemy(hitboxCollider_, Bite(10), from));
    EXPECT_FLOAT_EQ(status_->DeerHP, 80);
}

TEST_F(Damage, ARefusedHitStillMovesItsIntervalAndALaterRollExtendsTheWindow) {
    const Vector3 from = hitbox_->transform()->position() + Vector3{0, 0, 5};
    ASSERT_TRUE(DamageManager::DamageFromEnemy(hitboxCollider_, Bite(5), from));  // invincible to 0.5 s
    Seconds(0.45f);
    // Refused by invincibility, yet its interval starts again from now.
    EXPECT_FALSE(hitbox_->GetDamage(5, 0.4f, false));
    Seconds(0.1f);  // 0.55 s: no longer invincible
    // Invincibility has to be over at this point, so that the next refusal can only come from the
    // hit's own 0.4 s interval, which runs from 0.45 s to 0.85 s.
    EXPECT_FALSE(hitbox_->IsInvincible());
    EXPECT_FALSE(hitbox_->GetDamage(5, 0.4f, false));  // 0.1 s into its interval
    Seconds(0.35f);                                    // 0.9 s
    // Accepted because the refusal at 0.55 s did not restart the interval; had it done so, the
    // interval would last until 0.95 s. So a hit refused by invincibility moves its interval,
    // while one refused by the interval itself does not.
    EXPECT_TRUE(hitbox_->GetDamage(5, 0.4f, false));   // invincible to 1.4 s
    EXPECT_FLOAT_EQ(status_->DeerHP, 90);

    Seconds(0.3f);            // 1.2 s
    hitbox_->BeInvincible();  // a roll: invincible to 1.7 s
    Seconds(0.3f);            // 1.5 s: the hit's window is over, the roll's is not
    EXPECT_TRUE(hitbox_->IsInvincible());
    EXPECT_FALSE(hitbox_->GetDamage(5, false));
    Seconds(0.25f);  // 1.75 s
    EXPECT_FALSE(hitbox_->IsInvincible());
    EXPECT_TRUE(hitbox_->GetDamage(5, false));
    EXPECT_FLOAT_EQ(status_->DeerHP, 85);
}

TEST(DamageAngles, AngleToIndexGivesTheSextantAndHitAngleItsSide) {
    // The index is the number of whole 60 degree steps plus one, with the angle's sign: 119 holds
    // one step and gives 2, -130 holds two and gives -3. A limit such as 60 belongs to the next
    // index, and 4 or -4 appears at exactly 180 degrees either way.
    const struct {
        float angle;
        int index;
    } table[] = {{0, 1},   {59.9f, 1},  {60, 2},   {119, 2},   {120, 3},  {179.9f, 3},
                 {180, 4}, {-0.1f, -1}, {-60, -2}, {-130, -3}, {-180, -4}};
    for (const auto& c : table) EXPECT_EQ(DHitbox::AngleToIndex(c.angle), c.index) << c.angle;

    TestHost t;
    ASSERT_TRUE(t.StartEmpty());
    SceneObject* o = SceneObject::Create("Box");
    auto* box = o->AddComponent<engine::BoxCollider>();
    EXPECT_NEAR(DHitbox::HitAngle(*box, {0, 0, 5}), 0, 1e-3f);
    EXPECT_NEAR(DHitbox::HitAngle(*box, {5, 0, 0}), 90, 1e-3f);    // right
    EXPECT_NEAR(DHitbox::HitAngle(*box, {-5, 0, 0}), -90, 1e-3f);  // left
    // Straight behind may come out as 180 or -180, so only the size of the angle is checked.
    EXPECT_NEAR(std::fabs(DHitbox::HitAngle(*box, {0, 0, -5})), 180, 1e-3f);
}

TEST_F(Damage, ChangeHpDividesByDurabilityCapsAtMaxAndShowsTruncatedPercent) {
    struct Case {
        float durability, hpBefore, change, hpAfter;
    };
    // The change is divided by the durability, then the result is capped: at durability 2 a loss
    // of 10 costs 5, at 0.5 it costs 20, and 50 + 80 stops at 100. No case reaches 0, so the deer
    // must still be in Normal afterwards.
    const Case cases[] = {{1, 100, -10, 90}, {2, 100, -10, 95}, {1, 50, 80, 100}, {0.5f, 100, -10, 80}};
    for (const Case& c : cases) {
        status_->Durability = c.durability;
        status_->DeerHP = c.hpBefore;
        status_->ChangeHP(c.change);
        EXPECT_FLOAT_EQ(status_->DeerHP, c.hpAfter) << c.durability << " " << c.change;
    }
    EXPECT_EQ(VorrelManager::CurrentSTATEValue(), DSTATE::Normal);
}

TEST_F(Damage, HpAtZeroKillsTheDeerOnceAndLaterChangesAreIgnored) {
    status_->ChangeHP(-99.5f);
    // Half a point is still alive. The next loss would take it to -0.5, which has to be stored as
    // exactly 0.
    EXPECT_FLOAT_EQ(status_->DeerHP, 0.5f);
    status_->ChangeHP(-1);
    EXPECT_EQ(status_->DeerHP, 0);
    EXPECT_EQ(VorrelManager::CurrentSTATEValue(), DSTATE::Dead);
    EXPECT_EQ(t_.CountLogged("DeerDie"), 1);
    // Healing a dead deer must not bring it back, and killing it again must not run the death a
    // second time, hence the unchanged log count.
    status_->ChangeHP(50);
    status_->KillDeer();
    EXPECT_EQ(status_->DeerHP, 0);
    EXPECT_EQ(t_.CountLogged("DeerDie"), 1);
}

TEST_F(Damage, DyingWhileRidingDismountsBeforeTheStateBecomesDead) {
    struct Rider : DRider {
        std::vector<DSTATE> dismountedIn;
        bool CanDismount() const override { return true; }
        // Notes the state at the moment of the call, which is how the test sees the order: Ride
        // here means the dismount came before the change to Dead.
        void ForceDismount() override { dismountedIn.push_back(VorrelManager::CurrentSTATEValue()); }
    } rider;
    hub_->DRiderScript = &rider;
    hub_->CurrentSTATE.Value(DSTATE::Ride);
    status_->KillDeer();
    // The rider lives on this test's stack, so the hub must let go of it before the test ends.
    // That is done ahead of the assertions because a failing ASSERT returns at once.
    hub_->DRiderScript = nullptr;
    ASSERT_EQ(rider.dismountedIn.size(), 1u);
    EXPECT_EQ(rider.dismountedIn[0], DSTATE::Ride);
    EXPECT_EQ(VorrelManager::CurrentSTATEValue(), DSTATE::Dead);
}

// ---- blow-off ----

TEST_F(Damage, RagdollHitsBlowTheDeerOffAtMostOncePerSecond) {
    DBlowOff* blow = hitbox_->blowOff.Get();
    ASSERT_NE(blow, nullptr);
    const Vector3 from = hitbox_->transform()->position() + Vector3{0, 0, 5};
    ASSERT_TRUE(DamageManager::DamageFromEnemy(hitboxCollider_, Bite(5, 0, true), from));
    EXPECT_EQ(VorrelManager::CurrentSTATEValue(), DSTATE::Ragdoll);
    t_.Step();
    EXPECT_GT(hub_->VorrelPuppetPelvisRigidbody->velocity().y, 5);  // thrown up and away
    const float first = blow->lastBlowOffTime;
    Seconds(0.55f);
    ASSERT_TRUE(DamageManager::DamageFromEnemy(hitboxCollider_, Bite(5, 0, true), from));
    // This hit is taken, since the half second of invincibility has passed, yet it must not throw
    // the deer again. The third hit comes about 1.1 s after the first throw and may. Both limits
    // are separate: one guards HP, the other the blow-off.
    EXPECT_EQ(blow->lastBlowOffTime, first);  // within the second: not again
    Seconds(0.55f);
    ASSERT_TRUE(DamageManager::DamageFromEnemy(hitboxCollider_, Bite(5, 0, true), from));
    EXPECT_GT(blow->lastBlowOffTime, first);
}

TEST_F(Damage, ADrivingCarBlowsTheDeerOffWithItsEffectWhereItTouched) {
    SceneObject* car = Box("Car", hitbox_->transform()->position() + Vector3{2, 0, 0});
    DBlowOff* blow = hitbox_->blowOff.Get();
    // The contact is handed over by a direct call, so the test does not depend on the two
    // colliders really meeting in the physics step.
    blow->OnTriggerEnter(*ColliderOf(car));  // a parked car: nothing
    EXPECT_TRUE(fx_->played.empty());
    car->AddComponent<RunningCar>();
    blow->OnTriggerEnter(*ColliderOf(car));
    ASSERT_EQ(fx_->played.size(), 1u);
    EXPECT_EQ(fx_->played[0].first, EffectType::BlowOff_Car);
    const Vector3 contact = ColliderOf(car)->ClosestPoint(blow->transform()->position());
    EXPECT_NEAR((fx_->played[0].second - contact).Magnitude(), 0, 1e-4f);
    // Makes sure the expected point is not close to the origin; otherwise an effect wrongly played
    // at zero could pass the check above.
    EXPECT_GT(contact.Magnitude(), 0.5f);
    EXPECT_EQ(VorrelManager::CurrentSTATEValue(), DSTATE::Ragdoll);
}

TEST_F(Damage, FallingOutOfTheWorldPutsTheDeerBackInTheAir) {
    SceneObject* pit = Box("Pit", {0, -40, 0});
    auto* dead = pit->AddComponent<DeadCollider>();
    // The pit's own collider stands in for anything that is not the deer. The deer must stay far
    // below the height of 1000 that the real contact gives it.
    dead->OnTriggerEnter(*ColliderOf(pit));  // not the deer
    EXPECT_LT(hub_->transform()->position().y, 100);
    dead->OnTriggerEnter(*hitboxCollider_);
    EXPECT_FLOAT_EQ(hub_->transform()->position().y, 1000);
    EXPECT_TRUE(t_.Logged("DeadColliderに触れた。"));
}

// ---- attack colliders ----

TEST_F(Damage, AOneShotColliderHitsEachTargetOncePerOpening) {
    SceneObject* carrier = SceneObject::Create("Leg");
    carrier->AddComponent<engine::CapsuleCollider>();
    auto* leg = carrier->AddComponent<DHitCollider>();
    leg->dAttackType = DAttackType::Foot;
    EXPECT_FALSE(carrier->GetComponent<engine::CapsuleCollider>()->enabled());  // closed until opened
    SceneObject* crate = Box("Crate");
    auto* object = crate->AddComponent<RecObject>();
    SceneObject* root = SceneObject::Create("Enemy");
    root->AddComponent<EnemyController>();
    SceneObject* arm = Box("Arm", {2, 1, 5});
    SceneObject* tail = Box("Tail", {-2, 1, 5});
    arm->transform()->SetParent(root->transform());
    tail->transform()->SetParent(root->transform());
    auto* armBox = arm->AddComponent<RecHitBox>();
    auto* tailBox = tail->AddComponent<RecHitBox>();

    leg->Enable();
    EXPECT_TRUE(carrier->GetComponent<engine::CapsuleCollider>()->enabled());
    EXPECT_TRUE(carrier->GetComponent<engine::CapsuleCollider>()->isTrigger());
    // The test added nothing but a capsule to the carrier, so this body was put there by the
    // attack collider.
    EXPECT_NE(carrier->GetComponent<engine::Rigidbody>(), nullptr);
    // Five contacts with three targets: the repeats on the crate and the arm must be dropped,
    // while the tail still counts although it belongs to the same enemy as the arm. The memory is
    // thus kept per struck collider and not per enemy.
    for (SceneObject* o : {crate, crate, arm, arm, tail}) leg->OnTriggerEnter(*ColliderOf(o));
    EXPECT_EQ(object->hits.size(), 1u);
    EXPECT_EQ(armBox->hits.size(), 1u);  // two hit boxes of one enemy: each once
    EXPECT_EQ(tailBox->hits.size(), 1u);
    leg->Disable();
    leg->Enable();  // a new swing
    // Closing and opening again forgets the earlier targets, so the same crate can be struck once
    // more.
    leg->OnTriggerEnter(*ColliderOf(crate));
    EXPECT_EQ(object->hits.size(), 2u);
}

TEST_F(Damage, AContinuousColliderHitsOnEnterAtMostEveryTenthAndOnContactOnlyWithAnInterval) {
    SceneObject* carrier = SceneObject::Create("Saw");
    auto* saw = carrier->AddComponent<DHitColliderSpecial>();
    saw->dAttackType = DAttackType::Beam;  // no interval in its row
    ASSERT_LE(Row(DAttackType::Beam).DamageInterval, 0);
    t_.Step();
    SceneObject* a = Box("A");
    SceneObject* b = Box("B", {2, 1, 5});
    auto* objectA = a->AddComponent<RecObject>();
    auto* objectB = b->AddComponent<RecObject>();
    saw->OnTriggerEnter(*ColliderOf(a));
    saw->OnTriggerEnter(*ColliderOf(b));  // the same tenth of a second: not
    saw->OnTriggerStay(*ColliderOf(a));   // no interval: contact does nothing
    EXPECT_EQ(objectA->hits.size(), 1u);
    // The tenth of a second is counted for the attacking collider as a whole: B had not been
    // touched before and still gets nothing, because A was hit in the same frame.
    EXPECT_EQ(objectB->hits.size(), 0u);
    Seconds(0.15f);
    saw->OnTriggerEnter(*ColliderOf(b));
    EXPECT_EQ(objectB->hits.size(), 1u);

    SceneObject* other = SceneObject::Create("Chainsaw");
    auto* chainsaw = other->AddComponent<DHitColliderSpecial>();
    chainsaw->dAttackType = DAttackType::ChainSaw;
    ASSERT_GT(Row(DAttackType::ChainSaw).DamageInterval, 0);
    t_.Step();
    chainsaw->OnTriggerStay(*ColliderOf(a));
    // The counts carry on from the first saw: one hit on A from entering the beam, one from
    // staying in contact with the chainsaw. Once it is inactive, neither staying nor entering may
    // add to them.
    EXPECT_EQ(objectA->hits.size(), 2u);
    chainsaw->IsActive = false;
    chainsaw->OnTriggerStay(*ColliderOf(a));
    chainsaw->OnTriggerEnter(*ColliderOf(b));
    EXPECT_EQ(objectA->hits.size(), 2u);
    EXPECT_EQ(objectB->hits.size(), 1u);
}

// ---- the attack ----

TEST_F(Damage, TheAttackPressSetsTheBodysAttackAndOpensTheHeldCollider) {
    DAttack* attack = hub_->DAttackScript.Get();
    ASSERT_NE(attack, nullptr);
    engine::Collider* held = attack->InAttackCollider.Get();
    ASSERT_NE(held, nullptr);
    EXPECT_FALSE(held->enabled());
    attack->GetButtonDown_Attack();
    EXPECT_TRUE(hub_->Animator_Normal->GetBool("IsAttacking"));
    EXPECT_TRUE(held->enabled());
    attack->GetButtonUp_Attack(false);
    EXPECT_FALSE(hub_->Animator_Normal->GetBool("IsAttacking"));
    EXPECT_FALSE(held->enabled());

    hub_->CurrentSTATE.Value(DSTATE::Ragdoll);
    attack->GetButtonDown_Attack();  // in Ragdoll only the held collider
    EXPECT_FALSE(hub_->Animator_Normal->GetBool("IsAttacking"));
    // A ragdoll has no swing to play, so the press must leave the body's animator alone and still
    // open the collider.
    EXPECT_TRUE(held->enabled());
}

TEST_F(Damage, TheSpaceChargeStreamsSmallShotsAndFiresALargeOneOnlyAfterAFullCharge) {
    EraManager::SetCurrentEra(EraType::Space);
    DAttack* attack = hub_->DAttackScript.Get();
    const float interval = attack->fireInterval;
    ASSERT_GT(interval, 0);
    ASSERT_EQ(attack->BeamList.size(), 2u);
    SceneObject* first = attack->BeamList[0].lightning.Get();
    SceneObject* full = attack->BeamList[1].lightning.Get();

    attack->GetButtonDown_Attack();
    EXPECT_TRUE(first->activeSelf());
    Seconds(0.5f);
    const size_t small = InFlight("Shot1");
    // The first at once, then one per interval.
    EXPECT_GE(small, 1u);
    // The division is cut to whole shots, so this is the most that can have been fired in the
    // time: with an interval of 0.2 s, for example, 1 + 2 = 3.
    EXPECT_LE(small, 1 + static_cast<size_t>(0.5f / interval));
    EXPECT_FALSE(full->activeSelf());
    attack->GetButtonUp_Attack(false);
    // Letting go before the charge is full must not add a small shot either, so the count from
    // just before the release has to stand.
    EXPECT_EQ(InFlight("Shot1"), small);
    EXPECT_EQ(InFlight("Shot2"), 0u);  // no large shot before a full charge
    EXPECT_FALSE(first->activeSelf());

    Seconds(1.0f);
    attack->GetButtonDown_Attack();
    attack->GetButtonUp_Attack(true);  // a jump keeps the charge
    Seconds(1.2f);
    EXPECT_TRUE(full->activeSelf());
    const size_t streamed = InFlight("Shot1");
    // The button was released with true, yet small shots kept coming during the wait, so that kind
    // of release keeps the stream going as well as the charge. It takes a release with false to
    // end both.
    EXPECT_GT(streamed, small);
    attack->GetButtonUp_Attack(false);
    EXPECT_EQ(InFlight("Shot2"), 1u);  // the release fires the large one, and only it
    EXPECT_EQ(InFlight("Shot1"), streamed);
    EXPECT_FALSE(full->activeSelf());
    EXPECT_FALSE(attack->isShooting);
}

}  // namespace
