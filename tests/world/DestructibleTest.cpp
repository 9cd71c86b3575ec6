// Destructible objects: damage over durability, the interval gate, the shake, breaking once
// (explosion by durability, thrill, drop and shattering, watched through a spy), the hamster's
// and the rhino's own endings, the power plant, the wheel rotators and the shatter kit's
// pieces (bounded in number, fading away).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "TestHost.h"
#include "engine/core/SceneObject.h"
#include "engine/kits/shatter/Shatter.h"
#include "engine/kits/shatter/ShatterOptions.h"
#include "engine/kits/shatter/ShatterPiece.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/time/Time.h"
#include "engine/tween/Tween.h"
#include "population/EnemyController.h"
#include "world/AutoRotate.h"
#include "world/BreakableKinds.h"
#include "world/EffectManager.h"
#include "world/ObjectHasHealthBar.h"
#include "world/PowerPlant.h"
#include "world/RhinoHasHealthBar.h"

namespace {

using engine::SceneObject;
using engine::Vector3;

// Records only the kind of each effect, in call order, and shows nothing. The position is dropped,
// so a test on this fixture can tell which effect was asked for but not where.
struct RecEffects : EffectManager {
    std::vector<EffectType> played;
    void EffectPlay(EffectType type, Vector3) override { played.push_back(type); }
};

// Writes down what a break hands on; shatters for real.
struct SpyObject : ObjectHasHealthBar {
    // One entry per call, so the size doubles as a call count: size 1 after a second Destroy
    // proves that the thrill was not given twice.
    std::vector<float> thrill;
    std::vector<Vector3> drops;
    int shatters = 0;
    void AddThrill(float amount) override { thrill.push_back(amount); }
    void DropItem(Vector3 p) override { drops.push_back(p); }
    // Counts first and then runs the real shattering, because the tests also look at the pieces it
    // makes and at the crate being replaced.
    void ShatterObject(SceneObject* target) override {
        ++shatters;
        ObjectHasHealthBar::ShatterObject(target);
    }
};

class Destructible : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(t_.StartEmpty());
        fx_ = SceneObject::Create("Effects")->AddComponent<RecEffects>();
        // 60 frames put the clock at about 1 s before a test begins, which is already beyond the
        // 0.5 s interval that the gate test passes to GetDamage.
        t_.Step(60);
    }
    // A 1-unit cube with a collider and the spy, started.
    SpyObject* Prop(float durability = 1, Vector3 at = {0, 0.5f, 0}) {
        SceneObject* o = SceneObject::Create("Crate");
        o->transform()->SetPosition(at);
        o->AddComponent<engine::MeshFilter>()->SetSharedMesh(
            engine::Mesh::Primitive(engine::PrimitiveType::Cube));
        o->AddComponent<engine::MeshRenderer>();
        o->AddComponent<engine::BoxCollider>();
        auto* p = o->AddComponent<SpyObject>();
        p->Durability = durability;
        t_.Step();
        return p;
    }
    TestHost t_{TestHost::WithStartupHooks()};  // the update loop's manager
    RecEffects* fx_ = nullptr;
};

// A hit takes hit / durability from 100 HP, so 150 / 1 = 150, 250 / 2 = 125 and 60 / 0.5 = 120
// each break the crate in one go. The expected thrill is the durability plus 0.3 (2 gives 2.3),
// and an item drops in the rows with durability 1 and 2 but not at 0.5 or 0. Durability 0 is a
// case of its own: any small hit breaks it, with no explosion.
TEST_F(Destructible, BreakingFollowsTheDurability) {
    struct Case {
        float durability, hit;
        bool explodes;
        EffectType effect;
        float thrill;
        bool drops;
    };
    const Case cases[] = {
        {1, 150, true, EffectType::Explosion_M, 1.3f, true},
        {2, 250, true, EffectType::Explosion_L, 2.3f, true},  // takes half: 250 / 2 > 100
        {0.5f, 60, true, EffectType::Explosion_M, 0.8f, false},
        {0, 0.1f, false, EffectType::None, 0.3f, false},  // breaks at the first hit
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.durability);
        fx_->played.clear();
        SpyObject* p = Prop(c.durability);
        // The Ref turns false when the crate is destroyed, which the raw pointer p cannot show.
        engine::Ref<SceneObject> crate(p->owner());
        EXPECT_TRUE(p->GetDamage(c.hit));
        EXPECT_TRUE(p->hasBreak);
        EXPECT_EQ(p->HP, 0);
        if (c.explodes) {
            ASSERT_EQ(fx_->played.size(), 1u);
            EXPECT_EQ(fx_->played[0], c.effect);
        } else {
            EXPECT_TRUE(fx_->played.empty());
        }
        ASSERT_EQ(p->thrill.size(), 1u);
        EXPECT_FLOAT_EQ(p->thrill[0], c.thrill);
        EXPECT_EQ(p->drops.size(), c.drops ? 1u : 0u);
        EXPECT_EQ(p->shatters, 1);
        auto* options = p->owner()->GetComponent<engine::ShatterOptions>();
        ASSERT_NE(options, nullptr);
        EXPECT_EQ(options->crossSectionTextureRect, (engine::Vector4{1, 1, 1, 1}));
        // The crate outlives GetDamage and goes during this frame, so everything read through p
        // has to come before it.
        t_.Step();
        EXPECT_FALSE(crate) << "replaced by its pieces";
    }
    EXPECT_GT(engine::Shatterer::Instance().LivePieceCount(), 0);
}

// Both hits land in the same frame and both count: 0.5 / 2 takes 0.25 and 2 / 2 takes 1, leaving
// 98.75. The second costs exactly 1 HP and still shakes, so the limit of one applies to the raw
// hit, not to the HP it takes.
TEST_F(Destructible, SmallHitsCountAndOnlyHitsAboveOneShake) {
    SpyObject* p = Prop(2);
    EXPECT_TRUE(p->GetDamage(0.5f));
    EXPECT_FLOAT_EQ(p->HP, 99.75f);
    EXPECT_FALSE(engine::Tweens::IsTweening(p->transform()));
    EXPECT_TRUE(p->GetDamage(2));
    EXPECT_FLOAT_EQ(p->HP, 98.75f);
    EXPECT_TRUE(engine::Tweens::IsTweening(p->transform()));
    // 3 frames are 0.05 s, the middle of the 0.1 s shake, when the scale must be off its rest
    // value.
    t_.Step(3);
    EXPECT_NE(p->transform()->localScale(), Vector3::One());
    t_.Step(10);  // 0.1 s is over: back to the scale it started with
    EXPECT_EQ(p->transform()->localScale(), Vector3::One());
    EXPECT_FALSE(p->hasBreak);
}

// The second hit comes 0.2 s after the first and is refused with HP unchanged. The third comes 32
// frames, about 0.53 s, after the first but only 0.33 s after the refused one, so it passes only
// because a refused hit does not restart the interval.
TEST_F(Destructible, TheIntervalGateCountsGameTime) {
    SpyObject* gated = Prop();
    EXPECT_TRUE(gated->GetDamage(10, 0.5f));
    t_.Step(12);  // 0.2 s
    EXPECT_FALSE(gated->GetDamage(10, 0.5f));
    EXPECT_FLOAT_EQ(gated->HP, 90);
    t_.Step(20);  // 0.53 s after the first
    EXPECT_TRUE(gated->GetDamage(10, 0.5f));
    EXPECT_FLOAT_EQ(gated->HP, 80);

    // An interval of 0 skips the gate: two hits in one frame both count, and lastDamagedTime stays
    // 0 although the clock is past 1 s by now.
    SpyObject* open = Prop();
    EXPECT_TRUE(open->GetDamage(10, 0));
    EXPECT_TRUE(open->GetDamage(10, 0));
    EXPECT_FLOAT_EQ(open->HP, 80);
    EXPECT_EQ(open->lastDamagedTime, 0);
}

TEST_F(Destructible, ABrokenObjectIgnoresHitsAndBreaksOnlyOnce) {
    SpyObject* p = Prop();
    // No frame passes between this hit and the last check, so p is still there to be hit and
    // destroyed again.
    p->GetDamage(150);
    EXPECT_FALSE(p->GetDamage(150));
    p->Destroy();  // fire or an explosion reaching it again in the same frame
    EXPECT_EQ(p->thrill.size(), 1u);
    EXPECT_EQ(p->drops.size(), 1u);
    EXPECT_EQ(p->shatters, 1);
    EXPECT_EQ(fx_->played.size(), 1u);

    SpyObject* shield = Prop();
    shield->isInvincible = true;
    // An invincible object still reports the hit as taken. The return value therefore does not
    // tell whether HP was lost.
    EXPECT_TRUE(shield->GetDamage(500));
    EXPECT_EQ(shield->HP, 100);
    EXPECT_FALSE(shield->hasBreak);
}

TEST_F(Destructible, ShatteredPiecesAreBoundedAndFadeAway) {
    engine::Shatterer& shatter = engine::Shatterer::Instance();
    shatter.pieceCap = 30;
    // With 8 pieces per cube the count runs 8, 16, 24 and would then be 32, so from the fourth
    // crate on the cap of 30 has to push out old pieces. It is checked after each break, since the
    // bound must hold at once and not just after the next frame.
    for (int i = 0; i < 6; ++i) {
        SpyObject* p = Prop(1, {static_cast<float>(i) * 3, 0.5f, 0});
        p->GetDamage(150);
        EXPECT_LE(shatter.LivePieceCount(), 30);
    }
    EXPECT_EQ(shatter.LivePieceCount(), 30);  // 6 x 8 made, the oldest went first
    t_.Step();
    std::vector<engine::ShatterPiece*> pieces = engine::FindObjectsOfType<engine::ShatterPiece>();
    ASSERT_EQ(pieces.size(), 30u);
    engine::Rigidbody* body = pieces[0]->owner()->GetComponent<engine::Rigidbody>();
    ASSERT_NE(body, nullptr);
    EXPECT_GT(body->velocity().Magnitude(), 1);  // thrown outwards
    // 250 frames are about 4.17 s, ten frames more than the 4 s a piece lives.
    t_.Step(60 * 4 + 10);                        // 3 s whole, 1 s shrinking
    EXPECT_EQ(shatter.LivePieceCount(), 0);
}

TEST_F(Destructible, ADestroyerHidesItsListWhenItBreaks) {
    SceneObject* o = SceneObject::Create("Sign");
    // The glass is not a child of the sign, so it can only be hidden through ExplodeObjects.
    SceneObject* glass = SceneObject::Create("Glass");
    auto* d = o->AddComponent<ObejctHasHealthBarDestroyer>();
    d->ExplodeObjects.emplace_back(glass);
    t_.Step();
    d->GetDamage(150);
    EXPECT_FALSE(glass->activeSelf());
}

// 60 degrees a second over 30 frames of 1/60 s gives 30 degrees. With the time scale at 0 the
// first rotator stays at 30 while the one that ignores the scale goes on to 60. The tolerance of
// 1.5 degrees allows for one frame more or less, as a frame turns 1 degree.
TEST_F(Destructible, ARotatorTurnsBySpeedTimesFrameTimeAndUnscaledWhenAsked) {
    SceneObject* scaled = SceneObject::Create("Scaled");
    SceneObject* unscaled = SceneObject::Create("Unscaled");
    auto* a = scaled->AddComponent<AutoRotate>();
    auto* b = unscaled->AddComponent<AutoRotate>();
    a->RotationSpeed = b->RotationSpeed = {0, 60, 0};
    b->ignoreTimeScale = true;
    t_.Step(30);  // half a second
    EXPECT_NEAR(scaled->transform()->eulerAngles().y, 30, 1.5f);
    engine::Time::SetTimeScale(0);
    t_.Step(30);
    // The time scale is global, so it is set back to 1 here; the angles read below are already
    // final.
    engine::Time::SetTimeScale(1);
    EXPECT_NEAR(scaled->transform()->eulerAngles().y, 30, 1.5f);
    EXPECT_NEAR(unscaled->transform()->eulerAngles().y, 60, 1.5f);
}

// ---- the power plant and its feeds ----

class PowerPlantTest : public Destructible {
protected:
    void SetUp() override {
        // The base has to run first: it starts the host and puts the recording effect manager in
        // the scene before the plant is made.
        Destructible::SetUp();
        SceneObject* o = SceneObject::Create("Power Plant");
        plant_ = o->AddComponent<PowerPlant>();
        // White for the building and black for the cut cable keep the lit and dark states apart
        // when colours and materials are compared.
        plant_->Building = engine::Material::OfColor({1, 1, 1, 1});
        plant_->CableOFF = engine::Material::OfColor({0, 0, 0, 1});
        saru_ = SceneObject::Create("Saru");
        plant_->Saru = saru_;
        t_.Step();
    }
    engine::Ref<engine::MeshRenderer> Cable() {
        SceneObject* c = SceneObject::Create("Cable");
        return engine::Ref<engine::MeshRenderer>(c->AddComponent<engine::MeshRenderer>());
    }
    PowerPlant* plant_ = nullptr;
    SceneObject* saru_ = nullptr;
};

// The plant starts with three feeds. Cuts 1 and 2 change only the cable handed in; cut 3 turns the
// emission black, shows saru_ and takes the reflections to 0. The fourth cut checks that a further
// call leaves it dark and still repaints its cable.
TEST_F(PowerPlantTest, GoesDarkOnTheThirdCutNotBefore) {
    EXPECT_FALSE(saru_->activeSelf());
    EXPECT_TRUE(plant_->Building->IsKeywordEnabled("_EMISSION"));
    const engine::Color white{1, 1, 1, 1}, black{0, 0, 0, 1};
    for (int cut = 1; cut <= 4; ++cut) {
        SCOPED_TRACE(cut);
        auto cable = Cable();
        plant_->OFF({cable});
        EXPECT_EQ(cable->sharedMaterial(), plant_->CableOFF);
        const bool dark = cut >= 3;
        EXPECT_EQ(plant_->Building->GetColor("_EmissionColor"), dark ? black : white);
        EXPECT_EQ(saru_->activeSelf(), dark);
        EXPECT_EQ(engine::RenderSettings::Get().reflectionIntensity, dark ? 0 : 1);
    }
}

// The break has two stages. At once the hamster hangs under the wheel, the cable goes off and the
// plant's count falls from 3 to 2. The wheel then slows over 5 s, and only when it stands does the
// hamster get a rigidbody and the Grabbable tag.
TEST_F(PowerPlantTest, TheHamsterDiesIntoItsWheelWhichRunsDownAndCutsItsFeed) {
    SceneObject* wheel = SceneObject::Create("Wheel");
    auto* rotate = wheel->AddComponent<AutoRotate>();
    rotate->RotationSpeed = {0, 0, 90};
    SceneObject* hamster = SceneObject::Create("Hamster");
    auto* h = hamster->AddComponent<HamsterHasHealthBar>();
    h->autoRotate = rotate;
    auto cable = Cable();
    h->Cables.push_back(cable);
    t_.Step();
    h->GetDamage(150);
    EXPECT_EQ(hamster->transform()->parent(), wheel->transform());
    EXPECT_EQ(plant_->powerCount, 2);
    EXPECT_EQ(cable->sharedMaterial(), plant_->CableOFF);
    EXPECT_TRUE(fx_->played.size() == 1 && fx_->played[0] == EffectType::Explosion_M);
    EXPECT_EQ(hamster->GetComponent<engine::Rigidbody>(), nullptr);
    t_.Step(150);  // half the stop time: slowing
    EXPECT_GT(rotate->RotationSpeed.z, 1);
    EXPECT_LT(rotate->RotationSpeed.z, 89);
    // 310 frames in all are about 5.17 s, just past the end of the run-down.
    t_.Step(160);
    EXPECT_NEAR(rotate->RotationSpeed.z, 0, 1e-3f);
    EXPECT_NE(hamster->GetComponent<engine::Rigidbody>(), nullptr);
    EXPECT_TRUE(hamster->CompareTag("Grabbable"));
    h->Destroy();
    EXPECT_EQ(plant_->powerCount, 2);  // once
}

// RotationSpeed is the share of one pusher: three give 3 x 10 = 30, two give 20. With none left
// the wheel stops and cuts its feed.
TEST_F(PowerPlantTest, AWheelOfPushersTurnsByItsPushersAndStopsWhenTheLastHasGone) {
    SceneObject* wheel = SceneObject::Create("Wheel");
    SceneObject* pushers = SceneObject::Create("Pushers");
    auto* r = wheel->AddComponent<SlaveRotator>();
    r->RotationSpeed = {0, 0, 10};
    r->SlaveParent = pushers->transform();
    r->Cables.push_back(Cable());
    std::vector<EnemyController*> enemies;
    for (int i = 0; i < 3; ++i) {
        SceneObject* e = SceneObject::Create("Pusher");
        // The wheel counts what hangs under SlaveParent, so the pushers must be parented before
        // the first frames run.
        e->transform()->SetParent(pushers->transform());
        enemies.push_back(e->AddComponent<EnemyController>());
    }
    t_.Step(2);
    for (EnemyController* e : enemies) EXPECT_TRUE(e->IsPushing());
    EXPECT_EQ(r->CurrentSpeed, (Vector3{0, 0, 30}));
    // Destroyed immediately, so that the pusher is already gone when the wheel updates in the next
    // frame.
    engine::DestroyImmediate(enemies[0]->owner());
    t_.Step();
    EXPECT_EQ(r->CurrentSpeed, (Vector3{0, 0, 20}));
    engine::DestroyImmediate(enemies[1]->owner());
    engine::DestroyImmediate(enemies[2]->owner());
    t_.Step();
    EXPECT_TRUE(r->isStoped);
    EXPECT_EQ(plant_->powerCount, 2);
    t_.Step(5);
    EXPECT_EQ(plant_->powerCount, 2);  // stopped for good: one cut
}

// ---- the nesting rhino ----

TEST_F(Destructible, EachRhinoHoldsATougherOneAndTheFifthALightsaber) {
    SceneObject* parent = SceneObject::Create("Parent");
    SceneObject* o = SceneObject::Create("Rhino");
    o->transform()->SetParent(parent->transform());
    SceneObject* inside = SceneObject::Create("Inside");
    inside->transform()->SetParent(o->transform());
    auto* rhino = o->AddComponent<RhinoHasHealthBar>();
    rhino->spawnParent = inside->transform();
    rhino->lightsaberTemplate = "Props/Lightsaber";
    // Six colours cover generations 0 to 5, the highest one reached here.
    rhino->Colors.assign(6, engine::Color{1, 0, 0, 1});
    t_.Step();
    // Durability doubles with each generation: 2 to the power 3 is 8, then 16 for the fourth and
    // 32 for the fifth.
    rhino->SetGeneration(3);
    EXPECT_EQ(rhino->Durability, 8);
    rhino->SetGeneration(4);
    // 1601 / 16 is just over 100, the smallest whole hit that takes more than the full HP at
    // generation 4.
    rhino->GetDamage(16 * 100 + 1);
    EXPECT_TRUE(rhino->hasBreak);
    ASSERT_EQ(inside->transform()->childCount(), 1);
    // The new rhino is not directly under spawnParent: a container object lies between, and the
    // rhino is that object's first child.
    SceneObject* total = inside->transform()->GetChild(0)->owner();
    ASSERT_FALSE(total->children().empty());
    auto* next = total->children().front()->GetComponent<RhinoHasHealthBar>();
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->Generation, 5);
    EXPECT_EQ(next->Durability, 32);
    rhino->Destroy();  // once: no second rhino
    EXPECT_EQ(inside->transform()->childCount(), 1);

    // The next rhino gets a frame to start before its spawnParent is read and it is hit.
    t_.Step();
    engine::Transform* nextInside = next->spawnParent.Get();
    ASSERT_NE(nextInside, nullptr);
    // 961 / 32 is only just over 30, yet it breaks the fifth rhino, so that one has far less than
    // 100 HP to lose.
    next->GetDamage(32 * 30 + 1);
    EXPECT_TRUE(next->hasBreak);
    ASSERT_EQ(nextInside->childCount(), 1);
    EXPECT_EQ(nextInside->GetChild(0)->owner()->name(), "Lightsaber");
    EXPECT_NEAR(nextInside->GetChild(0)->localPosition().y, 0.3f, 1e-4f);
    EXPECT_TRUE(fx_->played.size() == 2 && fx_->played[1] == EffectType::Explosion_L);
}

}  // namespace
