// The effect manager with the real effect table: copies under the manager, trimmed past 20;
// the table's rows; the residents' hit sparks and the animation-event effects.
#include <gtest/gtest.h>

#include <string>

#include "TestHost.h"
#include "engine/core/SceneObject.h"
#include "engine/data/Resources.h"
#include "engine/fx/ParticleSystem.h"
#include "framework/DataAssetManager.h"
#include "world/EffectComponents.h"
#include "world/EffectManager.h"
#include "world/PoolManager.h"

namespace {

using engine::SceneObject;
using engine::Vector3;

class Effects : public ::testing::Test {
protected:
    void SetUp() override {
        // Both templates are needed: the container brings the effect table that DataAssetManager
        // hands out, and the second brings the manager that plays from it.
        ASSERT_TRUE(t_.Start(R"J({"objects": [
            { "template": "Prefabs/ManagerContainer (DontDestroy)", "name": "ManagerContainer" },
            { "template": "Prefabs/EffectManager", "name": "EffectManager" } ]})J"));
        t_.Step();
        fx_ = EffectManager::Instance();
        ASSERT_NE(fx_, nullptr);
        ASSERT_NE(DataAssetManager::EffectData(), nullptr);
    }
    // Each copy is made as a child of the manager, so the number of children is the number of
    // copies still present. It starts at 0.
    size_t Copies() const { return fx_->owner()->children().size(); }
    TestHost t_;
    EffectManager* fx_ = nullptr;
};

// Row i must hold the kind whose enum value is i, in both lists, so inserting or reordering a kind
// means changing the table with it. Loading each template and clip here turns a misspelt name into
// a failure that names the row.
TEST(EffectTable, HasARowPerEffectKindAndGunKindInOrderWithTemplatesAndClipsThatLoad) {
    TestHost t;
    ASSERT_TRUE(t.Start(R"J({"objects": [
        { "template": "Prefabs/ManagerContainer (DontDestroy)", "name": "ManagerContainer" } ]})J"));
    const EffectDataScriptable* data = DataAssetManager::EffectData();
    ASSERT_NE(data, nullptr);
    ASSERT_EQ(data->EffectList.size(), 22u);
    ASSERT_EQ(data->EffectGunList.size(), 22u);
    for (size_t i = 0; i < data->EffectList.size(); ++i) {
        const Effect& row = data->EffectList[i];
        EXPECT_EQ(static_cast<size_t>(row.EffectTYPE), i);
        // None keeps its row so that the numbering holds, but it has no template or clip to load.
        // The gun list below has no such exception: each of its rows must be complete.
        if (row.EffectTYPE == EffectType::None) continue;
        EXPECT_NE(engine::Resources::LoadTemplate("Prefabs/" + row.ParticleObject), nullptr) << row.Name;
        EXPECT_NE(engine::AudioClip::Load(row.SoundEffect), nullptr) << row.Name;
    }
    for (size_t i = 0; i < data->EffectGunList.size(); ++i) {
        const Effect_Gun& row = data->EffectGunList[i];
        EXPECT_EQ(static_cast<size_t>(row.GunType), i);
        EXPECT_NE(engine::Resources::LoadTemplate("Prefabs/" + row.FireFXTemplate), nullptr);
        EXPECT_NE(engine::AudioClip::Load(row.FireSFX), nullptr);
        EXPECT_GT(row.FireInterval, 0);
    }
}

TEST_F(Effects, APlayPutsACopyOfTheRowsTemplateAtThePointUnderTheManagerWithOneParticleOut) {
    const Vector3 at{3, 1, -2};
    fx_->EffectPlay(EffectType::Explosion_M, at);
    ASSERT_EQ(Copies(), 1u);
    SceneObject* copy = fx_->owner()->children()[0].get();
    EXPECT_EQ(copy->name(), "Explosion_M");
    EXPECT_NEAR((copy->transform()->position() - at).Magnitude(), 0, 1e-4f);
    auto* ps = copy->GetComponent<engine::ParticleSystem>();
    ASSERT_NE(ps, nullptr);
    // Read before any frame has run, so this sees only what the play itself put out; the burst
    // follows in the next step.
    EXPECT_GT(ps->particleCount(), 0);
    // The template's burst comes out where the copy was put.
    t_.Step();
    // The buffer holds maxParticles entries, the same limit passed to GetParticles, so the copy
    // cannot run past its end.
    std::vector<engine::Particle> out(static_cast<size_t>(ps->maxParticles));
    const int n = ps->GetParticles(out.data(), ps->maxParticles);
    EXPECT_GT(n, 1);
    for (int i = 0; i < n; ++i) EXPECT_LT((out[static_cast<size_t>(i)].position - at).Magnitude(), 2) << i;
    // A row without a template (None) adds nothing.
    fx_->EffectPlay(EffectType::None, at);
    EXPECT_EQ(Copies(), 1u);
    // The copy ends by itself once its particles have: its template says so.
    t_.Step(120);
    EXPECT_EQ(Copies(), 0u);
}

// 25 plays leave 21 copies, one more than the limit of 20, so exactly the first four (0 to 3) must
// be gone. One play per frame gives the trimming a frame to take effect each time.
TEST_F(Effects, TwentyFivePlaysOnePerFrameLeaveTwentyOneCopiesTheOldestGone) {
    std::vector<engine::Ref<SceneObject>> made;
    for (int i = 0; i < 25; ++i) {
        fx_->EffectPlay(EffectType::Explosion_S, {static_cast<float>(i), 0, 0});
        SceneObject* newest = fx_->owner()->children().back().get();
        // These copies must not end by themselves.
        newest->GetComponent<engine::ParticleSystem>()->stopAction = engine::ParticleStopAction::None;
        // Refs are kept because they turn false on destruction, which shows which copies went and
        // not just how many.
        made.emplace_back(newest);
        t_.Step();
    }
    EXPECT_EQ(Copies(), 21u);
    for (int i = 0; i < 25; ++i) EXPECT_EQ(static_cast<bool>(made[static_cast<size_t>(i)]), i >= 4) << i;
}

// Three ways to play the same kind: with the flag false the template's own 270 degrees about x
// stay, a given rotation replaces them, and the form with only a point resets them to 0. The
// newest copy is the last child, so back() is fetched again after each play.
TEST_F(Effects, TheFlagFormKeepsTheTemplatesRotationAndTheRotationFormSetsIt) {
    fx_->EffectPlay(EffectType::Foot, {}, false);  // Dust is turned to face up
    SceneObject* copy = fx_->owner()->children().back().get();
    EXPECT_NEAR(copy->transform()->eulerAngles().x, 270, 1e-2f);
    const engine::Quaternion yaw = engine::Quaternion::Euler(0, 45, 0);
    fx_->EffectPlay(EffectType::Foot, {}, yaw);
    copy = fx_->owner()->children().back().get();
    EXPECT_NEAR(copy->transform()->eulerAngles().y, 45, 1e-2f);
    fx_->EffectPlay(EffectType::Foot, {});
    copy = fx_->owner()->children().back().get();
    EXPECT_NEAR(copy->transform()->eulerAngles().x, 0, 1e-2f);
}

TEST_F(Effects, AKindOutsideTheTableIsIgnoredWithALogLine) {
    // The table has rows 0 to 21, so 22 is the first value past its end and -1 lies just before
    // its start. Each is refused with a log line of its own.
    fx_->EffectPlay(static_cast<EffectType>(22), {});
    fx_->EffectPlay(static_cast<EffectType>(-1), {});
    EXPECT_EQ(Copies(), 0u);
    EXPECT_EQ(t_.CountLogged("no effect row for the kind"), 2);
}

TEST(HitSparks, SixRequestsWithinTheirLengthShowFiveAndLogOnceThenTheyAreFreeAgain) {
    TestHost t;
    ASSERT_TRUE(t.Start(
        R"({"objects": [ { "template": "Prefabs/HitEffectManager", "name": "HitEffectManager" } ]})"));
    HitEffectManager* m = HitEffectManager::instance.Get();
    ASSERT_NE(m, nullptr);
    ASSERT_EQ(m->pool.size(), 5u);
    for (const auto& s : m->pool) EXPECT_EQ(s->owner()->name(), "Hit Effect");
    auto shown = [&] {
        int n = 0;
        for (const auto& s : m->pool) n += s->owner()->activeSelf() ? 1 : 0;
        return n;
    };
    // All six requests come in one frame, so none of the five sparks is free again for the sixth.
    // It is dropped with one log line about the pool size, and no extra spark is made.
    for (int i = 0; i < 6; ++i) HitEffectManager::PlayEffect({static_cast<float>(i), 0, 0});
    EXPECT_EQ(shown(), 5);
    EXPECT_EQ(t.CountLogged("Hit Effectのプールサイズが足りていません"), 1);
    t.Step(20);  // 0.33 s
    EXPECT_EQ(shown(), 0);
    // The pool is free again at this point, so only the noEffect flag can be what keeps the spark
    // from showing.
    m->noEffect = true;
    HitEffectManager::PlayEffect({});
    EXPECT_EQ(shown(), 0);
}

TEST(AnimationEventEffects, AnEffectNumberPastTheListLogsTheErrorAndShowsNothing) {
    TestHost t;
    ASSERT_TRUE(t.StartEmpty());
    SceneObject* o = SceneObject::Create("Caster");
    auto* spawn = o->AddComponent<AnimationEventEffects>();
    for (int i = 0; i < 3; ++i) spawn->Effects.push_back({"Effects/Spark", o->transform(), 10, true});
    // Three entries make 0 to 2 valid, so 3 is the first number past the list.
    spawn->InstantiateEffect(3);
    EXPECT_TRUE(t.Logged("Incorrect effect number or effect is null"));
    EXPECT_TRUE(o->children().empty());
    spawn->InstantiateEffect(1);
    ASSERT_EQ(o->children().size(), 1u);  // parented to its start transform
    EXPECT_EQ(o->children()[0]->transform()->localPosition(), Vector3{});

    auto* play = o->AddComponent<AnimationEventEffectsOpt>();
    // The list of this component was never filled, so even number 0 is past its end. It logs the
    // same text, which brings the count to 2.
    play->PlayEffect(0);
    EXPECT_EQ(t.CountLogged("Incorrect effect number or effect is null"), 2);
}

TEST(PooledEffects, AFinishedEffectGoesBackToItsPoolStrippedOfItsHandBack) {
    TestHost t;
    ASSERT_TRUE(t.Start(R"J({"objects": [
        { "template": "Prefabs/ManagerContainer (DontDestroy)", "name": "ManagerContainer" } ]})J"));
    PoolManager::Initialize();
    PoolData* pool = PoolManager::CreatePool("Effects/", "Ricochet", 2);
    SceneObject* o = PoolManager::GetObjectFromPool("Ricochet");
    ASSERT_NE(o, nullptr);
    auto* ps = o->GetComponent<engine::ParticleSystem>();
    ASSERT_NE(ps, nullptr);
    // Looping is turned on so that Initialize has something to turn off. A looping system would go
    // on emitting and never be done, and the object would not return to its pool.
    ps->looping = true;
    ps->Play();
    ps->Emit(3);
    // The pool's name is passed along so that the object can be handed back to the pool it came
    // from.
    o->AddComponent<DestroyOnParticlesDone>()->Initialize("Ricochet");
    EXPECT_FALSE(ps->looping);
    t.Step(2);
    EXPECT_EQ(pool->inUseObjects.size(), 1u);  // still alive
    // After about a second the particles have died and both objects of the pool of 2 are free.
    t.Step(60);
    EXPECT_TRUE(pool->inUseObjects.empty());
    EXPECT_EQ(pool->freeObjects.size(), 2u);
    // The helper must be gone from the returned object; otherwise it would still be attached when
    // the pool gives the object out again.
    EXPECT_EQ(o->GetComponent<DestroyOnParticlesDone>(), nullptr);
}

}  // namespace
