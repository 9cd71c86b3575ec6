// City residents' life: knocks of the ragdoll, healing and death with its Dead icons, the bait
// registry's nearest-bait query, eating bites on a fake clock, emotion icons on a busy head,
// popularity ranks, and the fire victims' suffering and rescue.
#include <gtest/gtest.h>

#include "TestHost.h"
#include "engine/core/SceneObject.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/kits/puppet/PuppetBalance.h"
#include "engine/kits/puppet/PuppetMaster.h"
#include "engine/physics/Collider.h"
#include "population/EmotionManager.h"
#include "population/Feed.h"
#include "population/FireVictim.h"
#include "population/NPCEat.h"
#include "population/NPCManager.h"
#include "population/NPCRoot.h"
#include "population/PopularRatingManager.h"
#include "world/EffectComponents.h"
#include "world/Fire.h"

namespace {

using engine::SceneObject;
using engine::Vector3;

// Builds residents and baits out of bare parts in an otherwise empty scene, then drives them by
// hand: a test sets fields or calls a method, steps the clock and reads life, icons or registry
// lists back. The three managers share one object, and residents and baits reach them without
// being handed a pointer. New objects are normally given a step before a test relies on them, and
// longer waits run in frames of 1/60 s, so timed checks sit a little before or after the moment a
// bite, tick or icon is due.
class NPCLifeTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(t_.StartEmpty());
        SceneObject* m = SceneObject::Create("Managers");
        npcs_ = m->AddComponent<NPCManager>();
        emotions_ = m->AddComponent<EmotionManager>();
        emotions_->config = engine::DataAsset<EmotionEffectConfig>::Load("data/EmotionEffectConfig");
        rating_ = m->AddComponent<PopularRatingManager>();
        // The managers get a frame of their own before a test body adds a resident or bait.
        t_.Step();
    }
    // A resident with a head, a balance behaviour on its rig and one body collider.
    NPCRoot* Resident(Vector3 at, NPCType type = NPCType::Rabbit) {
        SceneObject* o = SceneObject::Create("Resident");
        o->transform()->SetPosition(at);
        SceneObject* head = SceneObject::Create("Head");
        head->transform()->SetParent(o->transform(), false);
        // The head sits 1 above the resident's origin. The icon test counts on this when it
        // expects an icon at height 2, and the eating test when it sees the head reach down to
        // 0.5.
        head->transform()->SetLocalPosition({0, 1, 0});
        SceneObject* rig = SceneObject::Create("Rig");
        rig->transform()->SetParent(o->transform(), false);
        rig->AddComponent<engine::PuppetMaster>();
        rig->AddComponent<engine::PuppetBalance>();
        SceneObject* body = SceneObject::Create("Body");
        body->transform()->SetParent(rig->transform(), false);
        body->AddComponent<engine::BoxCollider>();
        // The root goes on last, when the head, rig and body collider already hang below it; its
        // kind and head are then filled in before the next step.
        auto* root = o->AddComponent<NPCRoot>();
        root->npcType = type;
        root->head = head->transform();
        return root;
    }
    // The kind and bite count are set before any step runs. The pointer is a plain one, so a test
    // that outlasts its bait watches it through an engine::Ref instead.
    Feed* Bait(Vector3 at, NPCType type = NPCType::Rabbit, int bites = 10) {
        SceneObject* o = SceneObject::Create("Bait");
        o->transform()->SetPosition(at);
        auto* f = o->AddComponent<Feed>();
        f->type = type;
        f->EatCount = bites;
        return f;
    }
    // Counts all children of the head, which works because Resident gives the head none of its
    // own.
    static int Icons(const NPCRoot* npc) { return npc->head->childCount(); }
    // Adding 0.5 rounds to the nearest frame, so a product such as 5.1 * 60 that lands just under
    // 306 in float does not lose a frame to the cast.
    void Seconds(float s) { t_.Step(static_cast<int>(s * 60 + 0.5f), 1.0f / 60); }

    TestHost t_{TestHost::WithStartupHooks()};
    NPCManager* npcs_ = nullptr;
    EmotionManager* emotions_ = nullptr;
    PopularRatingManager* rating_ = nullptr;
};

TEST_F(NPCLifeTest, HardKnocksFromTheEffectsMinimumHurtAndSpark) {
    SceneObject* fx = SceneObject::Create("HitEffectManager");
    auto* hits = fx->AddComponent<HitEffectManager>();
    SceneObject* spark = SceneObject::Create("Spark");
    hits->pool.emplace_back(spark->AddComponent<engine::ParticleSystem>());
    // The pooled spark starts inactive, so finding it active later shows that a knock took it.
    spark->SetActive(false);
    NPCRoot* npc = Resident({0, 0, 0});
    t_.Step();
    engine::Collision hit;
    hit.contacts.push_back(engine::ContactPoint{{1, 2, 3}, {0, 1, 0}});
    engine::Collision noContacts;
    // The threshold of 100 is inclusive and damage is impulse / 1000: 99.9 does nothing, 100 costs
    // 0.1 and 2500 costs 2.5. A 500 impulse without contact points costs nothing and shows no
    // spark.
    const struct {
        float impulse;
        const engine::Collision* collision;
        float damage;
        bool effect;
    } cases[] = {{99.9f, &hit, 0, false},
                 {100, &hit, 0.1f, true},
                 {500, &noContacts, 0, false},
                 {2500, &hit, 2.5f, true}};
    for (const auto& c : cases) {
        // Life and spark are reset for each case, so neither the damage nor the effect of one case
        // carries over to the next.
        npc->life = 100;
        spark->SetActive(false);
        engine::MuscleCollision m;
        m.collision = c.collision;
        // The event is raised directly, so the impulse is exact and no physics contact is needed.
        npc->PuppetBalance()->onCollisionImpulse(m, c.impulse);
        EXPECT_NEAR(100 - npc->life, c.damage, 1e-4f) << c.impulse;
        EXPECT_EQ(spark->activeSelf(), c.effect) << c.impulse;
        if (c.effect) {
            EXPECT_EQ(spark->transform()->position(), (Vector3{1, 2, 3}));
        }
    }
}

TEST_F(NPCLifeTest, HealingStopsAtFullLifeAndDeathIsFinalWithFiveDeadIcons) {
    NPCRoot* npc = Resident({0, 0, 0});
    t_.Step();
    npc->Damage(30);
    // Negative damage heals: 100 - 30 + 50 would be 120, and the cap holds it at 100.
    npc->Damage(-50);
    EXPECT_EQ(npc->life, 100);
    npc->Damage(100);  // exactly 0 kills
    EXPECT_EQ(npc->life, 0);
    EXPECT_EQ(npc->Puppet()->state(), engine::PuppetState::Dead);
    EXPECT_FALSE(npc->PuppetBalance()->enabled());
    EXPECT_EQ(Icons(npc), 1);  // at once
    npc->Damage(-50);
    npc->Damage(10);
    EXPECT_EQ(npc->life, 0);  // neither healed nor hurt again
    int shown = 1;
    // Dead icons start 10 s apart and are gone 5 s after they appear. Each round lasts 10.1 s, so
    // the looks fall at 10.1, 20.2, 30.3 and 40.4 s after death; the drift of up to 0.4 s still
    // lands while an icon is showing.
    for (int i = 1; i < 5; ++i) {
        Seconds(5);
        EXPECT_EQ(Icons(npc), 0) << i;
        Seconds(5.1f);
        EXPECT_EQ(Icons(npc), 1) << i;
        shown += Icons(npc);
    }
    EXPECT_EQ(shown, 5);
    Seconds(10.1f);  // a sixth would show now
    EXPECT_EQ(Icons(npc), 0);
}

TEST_F(NPCLifeTest, InitMarksOneBodyPartBurnable) {
    NPCRoot* npc = Resident({0, 0, 0});
    // Init is called by hand with no step before it, so the mark and the maximum life checked
    // below are there as soon as it returns.
    npc->Init();
    EXPECT_EQ(npc->owner()->GetComponentsInChildren<Fireable>(true).size(), 1u);
    EXPECT_EQ(npc->maxLife, 100);
}

TEST_F(NPCLifeTest, NearestFeedLooksWithinTwentyForItsOwnKindFirstRegisteredOnATie) {
    // Exactly 20 away still counts as within reach, while 20.01 does not. The penguin bait at 3 is
    // nearer than both but of another kind, so a rabbit's query must pass it over.
    Feed* edge = Bait({20, 0, 0});
    Feed* far = Bait({0, 0, 20.01f});
    Bait({3, 0, 0}, NPCType::Penguin);
    t_.Step();
    EXPECT_EQ(npcs_->NearestFeed(NPCType::Rabbit, {0, 0, 0}), edge);
    // Moving the asker 0.02 along z brings the other bait to 19.99, so the answer flips from one
    // to the other.
    EXPECT_EQ(npcs_->NearestFeed(NPCType::Rabbit, {0, 0, 0.02f}), far);  // edge is now 20.00001 away
    EXPECT_EQ(npcs_->NearestFeed(NPCType::Elephant, {0, 0, 0}), nullptr);
    // Both lie 5 away on opposite sides, so only the order of registration can decide between
    // them.
    Feed* first = Bait({0, 0, -5});
    Feed* second = Bait({0, 0, 5});
    t_.Step();
    EXPECT_EQ(npcs_->NearestFeed(NPCType::Rabbit, {0, 0, 0}), first);
    engine::Destroy(first->owner());  // gone any way: out of the registry
    t_.Step();
    EXPECT_EQ(npcs_->NearestFeed(NPCType::Rabbit, {0, 0, 0}), second);
    // Index 0 is the rabbits' list: edge, far and second remain, and the penguin bait is not
    // counted in it.
    EXPECT_EQ(npcs_->FeedDict[0].size(), 3u);
}

TEST_F(NPCLifeTest, AResidentInReachBitesEveryFourSecondsUntilTheBaitIsGone) {
    NPCRoot* npc = Resident({0, 0, 0});
    auto* eat = npc->owner()->AddComponent<NPCEat>();
    Feed* bait = Bait({2, 0, 0}, NPCType::Rabbit, 2);
    // The bait is destroyed during the test. The Ref turns false then, whereas the plain pointer
    // must not be read any more.
    engine::Ref<Feed> alive(bait);
    t_.Step();
    // Starting at 50 leaves room below the cap of 100 for both bites to show, each healing 10: 50,
    // 60, 70.
    npc->life = 50;
    eat->target = bait;
    t_.Step();
    EXPECT_TRUE(eat->eating);
    Seconds(1);
    EXPECT_NEAR((npc->head->position() - Vector3{2, 0.5f, 0}).Magnitude(), 0, 0.05f);  // reached out
    // This makes 3.8 s of eating, just short of the first bite; the next 0.3 s carries it past 4
    // s.
    Seconds(2.8f);
    EXPECT_EQ(bait->EatCount, 2);
    Seconds(0.3f);
    EXPECT_EQ(bait->EatCount, 1);  // 4 s from the start
    EXPECT_EQ(npc->life, 60);
    // One of two bites is left, so the bait stands at half its size, while the eater's rig has
    // grown to 1.5.
    EXPECT_NEAR(bait->transform()->localScale().x, 0.5f, 1e-4f);
    EXPECT_NEAR(npc->Puppet()->transform()->localScale().x, 1.5f, 1e-4f);
    EXPECT_EQ(Icons(npc), 1);  // Food
    // At about 8.2 s the second bite has used up the bait, which takes it out of the scene and the
    // registry together.
    Seconds(4.1f);
    EXPECT_FALSE(alive);
    EXPECT_TRUE(npcs_->FeedDict[0].empty());
    EXPECT_EQ(npc->life, 70);
    Seconds(5);
    EXPECT_FALSE(eat->eating);
}

TEST_F(NPCLifeTest, TwoEatersOnTheLastBiteTakeOneAndTouchNothingDestroyed) {
    // Both residents stand the same distance from the bait at (1, 0, 1) and get their target in
    // the same frame, so their bites fall due together at 4 s with a single bite to share.
    NPCRoot* a = Resident({0, 0, 0});
    NPCRoot* b = Resident({0, 0, 2});
    auto* ea = a->owner()->AddComponent<NPCEat>();
    auto* eb = b->owner()->AddComponent<NPCEat>();
    Feed* bait = Bait({1, 0, 1}, NPCType::Rabbit, 1);
    engine::Ref<Feed> alive(bait);
    t_.Step();
    a->life = b->life = 50;
    ea->target = eb->target = bait;
    Seconds(4.2f);
    EXPECT_FALSE(alive);
    // The sum is checked because either eater may win: 50 + 50 + 10 = 110, where two bites would
    // give 120.
    EXPECT_EQ(a->life + b->life, 110);  // one bite healed one eater
    EXPECT_FALSE(ea->eating || eb->eating);
}

TEST_F(NPCLifeTest, ABusyHeadDropsUnforcedIconsAndTakesForcedOnes) {
    NPCRoot* npc = Resident({0, 0, 0});
    engine::Transform* head = npc->head.Get();
    EmotionManager::PlayEmotion(EmotionType::Love, head, false);
    EmotionManager::PlayEmotion(EmotionType::Trouble, head, false);
    EXPECT_EQ(head->childCount(), 1);
    EXPECT_NEAR((head->GetChild(0)->position() - Vector3{0, 2, 0}).Magnitude(), 0, 1e-4f);
    Seconds(1);
    EmotionManager::PlayEmotion(EmotionType::Dead, head, true);
    EXPECT_EQ(head->childCount(), 2);
    Seconds(1.1f);  // the first has ended, the forced one still shows
    EXPECT_EQ(head->childCount(), 1);
    EmotionManager::PlayEmotion(EmotionType::Love, head, false);
    EXPECT_EQ(head->childCount(), 1);
    Seconds(1);
    // It is now 2.1 s since the Dead icon began, the same span after which the first icon was
    // gone.
    EmotionManager::PlayEmotion(EmotionType::Love, head, false);
    EXPECT_EQ(head->childCount(), 1);
    EXPECT_EQ(emotions_->current.size(), 1u);
}

TEST_F(NPCLifeTest, PopularityRanksAndEveryChangeShowsLoveOrTrouble) {
    // Each cut is tested from both sides. The cut value belongs to the rank further from zero: 10
    // is already Good and -10 already Bad, with Normal running from -9 to 9.
    const struct {
        int score;
        PopularRatingManager::PopularRank rank;
    } ranks[] = {{-80, PopularRatingManager::PopularRank::VeryVeryBad},
                 {-79, PopularRatingManager::PopularRank::VeryBad},
                 {-50, PopularRatingManager::PopularRank::VeryBad},
                 {-49, PopularRatingManager::PopularRank::Bad},
                 {-10, PopularRatingManager::PopularRank::Bad},
                 {-9, PopularRatingManager::PopularRank::Normal},
                 {9, PopularRatingManager::PopularRank::Normal},
                 {10, PopularRatingManager::PopularRank::Good},
                 {49, PopularRatingManager::PopularRank::Good},
                 {50, PopularRatingManager::PopularRank::VeryGood},
                 {79, PopularRatingManager::PopularRank::VeryGood},
                 {80, PopularRatingManager::PopularRank::VeryVeryGood}};
    for (const auto& r : ranks) EXPECT_EQ(PopularRatingManager::RankOf(r.score), r.rank) << r.score;

    NPCRoot* npc = Resident({0, 0, 0}, NPCType::Cow);
    EXPECT_EQ(rating_->Rating(NPCType::Cow), 0);
    // A change of zero leaves the score alone but still shows an icon, and it counts as Trouble,
    // not Love.
    rating_->AddRating(npc, 0);
    EXPECT_EQ(rating_->Rating(NPCType::Cow), 0);
    ASSERT_EQ(npc->head->childCount(), 1);
    EXPECT_EQ(npc->head->GetChild(0)->owner()->name(), "Emotion Trouble");
    // The Trouble icon has to end first, or it would still be the head's first child when Love is
    // looked for.
    Seconds(2.1f);
    rating_->AddRating(npc, 50);
    EXPECT_EQ(npc->head->GetChild(0)->owner()->name(), "Emotion Love");
    EXPECT_EQ(rating_->Rank(NPCType::Cow), PopularRatingManager::PopularRank::VeryGood);
}

TEST_F(NPCLifeTest, ADestroyedManagerLetsTheNextSceneManagerStay) {
    // The three managers share this object, so all of them go at once and the fixture's pointers
    // to them must not be used afterwards.
    engine::DestroyImmediate(npcs_->owner());
    t_.Step();
    SceneObject* next = SceneObject::Create("Next Managers");
    auto* n = next->AddComponent<NPCManager>();
    auto* e = next->AddComponent<EmotionManager>();
    auto* p = next->AddComponent<PopularRatingManager>();
    t_.Step();
    EXPECT_FALSE(next->IsDestroying());
    EXPECT_EQ(NPCManager::Instance(), n);
    EXPECT_EQ(EmotionManager::Instance(), e);
    EXPECT_EQ(PopularRatingManager::Instance(), p);
    // With a live manager in place, a second one has its whole object destroyed by the next step,
    // and Instance() keeps pointing at the first.
    SceneObject* dup = SceneObject::Create("Duplicate");
    dup->AddComponent<NPCManager>();
    engine::Ref<SceneObject> dupAlive(dup);
    t_.Step();
    EXPECT_FALSE(dupAlive);
    EXPECT_EQ(NPCManager::Instance(), n);
}

TEST_F(NPCLifeTest, AFireVictimIsRescuedJustPastTenFromItsStart) {
    NPCRoot* npc = Resident({0, 0, 0});
    auto* victim = npc->owner()->AddComponent<FireVictim>();
    // The victim's start is where it stands now, at the origin. A distance of exactly 10 is not
    // yet a rescue; 10.01 is.
    t_.Step();
    npc->transform()->SetPosition({10, 0, 0});
    t_.Step();
    EXPECT_FALSE(victim->isRescued);
    npc->transform()->SetPosition({10.01f, 0, 0});
    t_.Step();
    EXPECT_TRUE(victim->isRescued);
    EXPECT_EQ(Icons(npc), 1);  // Love
    victim->StartFire();
    // Suffering ticks come 3 s apart, so a victim still in the fire would have lost life by now.
    Seconds(3.1f);
    EXPECT_EQ(npc->life, 100);  // a rescued victim suffers no more
    Seconds(2);
    EXPECT_EQ(Icons(npc), 1);  // gratitude, 5 s apart
    npc->Damage(100);
    Seconds(12);
    EXPECT_EQ(Icons(npc), 0);  // dead: no more Love (its own Dead icons are 10 s apart)
}

TEST_F(NPCLifeTest, AVictimLeftInTheFireDiesAtTheTenthTick) {
    NPCRoot* npc = Resident({0, 0, 0}, NPCType::Human);
    auto* victim = npc->owner()->AddComponent<FireVictim>();
    t_.Step();
    victim->StartFire();
    // Nine ticks fit into 27.1 s. Each takes 10 life and adds 10 to the Human rating, leaving 10
    // life and a rating of 90.
    Seconds(27.1f);
    EXPECT_EQ(npc->life, 10);
    EXPECT_EQ(rating_->Rating(NPCType::Human), 90);
    Seconds(3);
    EXPECT_EQ(npc->life, 0);
    EXPECT_EQ(npc->Puppet()->state(), engine::PuppetState::Dead);
    // Ten more ticks would fit here; the rating stops at 100 because the dead victim adds none
    // after the tenth.
    Seconds(30);
    EXPECT_EQ(rating_->Rating(NPCType::Human), 100);
}

}  // namespace
