// Object pools: building, taking and returning, the exhausted pool taking back its oldest, the
// strip of components a caller added, and the fallbacks for unknown pools and missing templates.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "TestHost.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/SceneManager.h"
#include "world/PoolManager.h"

namespace {

using engine::SceneObject;

// Counts its per-frame hooks; a caller's behaviour on a pooled object.
struct Ticker : engine::Component {
    // Shared by all instances, so the count can still be read after the component is stripped.
    // SetUp has to reset it, or ticks from an earlier test would carry over.
    static inline int ticks = 0;
    void Update() override { ++ticks; }
};

class Pools : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(t_.StartEmpty());
        PoolManager::Initialize();
        Ticker::ticks = 0;
    }
    // The pool name is the same on each call, so calling this again in a test replaces the
    // registered pool instead of adding to it.
    PoolData* Crates(int amount) { return PoolManager::CreatePool("Test/", "Crate", amount); }
    TestHost t_;
};

TEST_F(Pools, APoolHoldsItsAmountOfInactiveObjectsNamedLikeTheFirstUnderItsHolder) {
    PoolData* pool = Crates(20);
    SceneObject* pools = SceneObject::Find("Pools");
    ASSERT_NE(pools, nullptr);
    ASSERT_NE(pool->holder.Get(), nullptr);
    EXPECT_EQ(pool->holder->name(), "Crate_Pool");
    EXPECT_EQ(pool->holder->parent(), pools);
    EXPECT_FALSE(pool->holder->activeSelf());
    ASSERT_EQ(pool->freeObjects.size(), 20u);
    ASSERT_EQ(pool->holder->children().size(), 20u);
    for (const auto& o : pool->freeObjects) {
        EXPECT_EQ(o->name(), "Crate_Prefab");
        EXPECT_FALSE(o->activeInHierarchy());
    }
    EXPECT_EQ(Crates(1)->freeObjects.size(), 1u);
    // An amount of 0 still builds one object.
    EXPECT_EQ(Crates(0)->freeObjects.size(), 1u);
    EXPECT_TRUE(PoolManager::DoesPoolExist("Crate"));
    ASSERT_NE(PoolManager::poolVisualizer(), nullptr);
    // Three pools were made under one name. The registry answers with the latest, but the
    // visualizer lists all three.
    EXPECT_EQ(PoolManager::poolVisualizer()->allPoolData.size(), 3u);
    // The replaced pools' objects stay where they were.
    EXPECT_EQ(pools->children().size(), 3u);
}

TEST_F(Pools, TakingPutsTheFirstFreeObjectActiveAtTheRootAndReturningParksItLast) {
    PoolData* pool = Crates(3);
    // Remembered before taking, since the object leaves the free list when it is handed out.
    SceneObject* first = pool->freeObjects.front().Get();
    SceneObject* got = PoolManager::GetObjectFromPool("Crate");
    ASSERT_EQ(got, first);
    EXPECT_EQ(got->parent(), nullptr);
    EXPECT_TRUE(got->activeInHierarchy());
    // Moved away from zero so that the position check after the return proves a reset.
    got->transform()->SetPosition({5, 6, 7});
    PoolManager::ReturnObjectToPool("Crate", got);
    EXPECT_EQ(got->parent(), pool->holder.Get());
    EXPECT_FALSE(got->activeSelf());
    EXPECT_EQ(got->transform()->localPosition(), engine::Vector3{});
    // Taken from the front and returned to the back, the free objects are used in turn.
    EXPECT_EQ(pool->freeObjects.back().Get(), got);
    EXPECT_TRUE(pool->inUseObjects.empty());
}

TEST_F(Pools, AnExhaustedPoolHandsOutItsOldestAgainStrippedAndReset) {
    PoolData* pool = Crates(20);
    SceneObject* oldest = PoolManager::GetObjectFromPool("Crate");
    oldest->AddComponent<Ticker>();
    oldest->transform()->SetPosition({50, 0, 0});
    // Takes the other 19, which leaves the pool of 20 with nothing free and this object as the
    // longest in use.
    for (int i = 1; i < 20; ++i) ASSERT_NE(PoolManager::GetObjectFromPool("Crate"), oldest);
    t_.Step();
    const int ticksBefore = Ticker::ticks;
    EXPECT_GT(ticksBefore, 0);

    // Request 21 finds no free object, so the pool takes back the front of its in-use list and
    // hands it out again.
    SceneObject* again = PoolManager::GetObjectFromPool("Crate");
    EXPECT_EQ(again, oldest);
    EXPECT_EQ(pool->inUseObjects.size(), 20u);
    // Now the newest in use, so the next request on the exhausted pool would take a different
    // object.
    EXPECT_EQ(pool->inUseObjects.back().Get(), oldest);
    EXPECT_TRUE(again->activeInHierarchy());
    EXPECT_EQ(again->transform()->position(), engine::Vector3{});
    // The caller's behaviour is off at once and gone by the end of the frame.
    t_.Step();
    // The step just taken would have raised the count if the old behaviour were still running on
    // the reused object.
    EXPECT_EQ(Ticker::ticks, ticksBefore);
    EXPECT_EQ(again->GetComponent<Ticker>(), nullptr);
}

TEST_F(Pools, AReturnKeepsOnlyTheIgnoredKindsOnTheObjectItselfAndLeavesChildrenAlone) {
    PoolData* pool = Crates(2);
    SceneObject* o = PoolManager::GetObjectFromPool("Crate");
    o->AddComponent<Ticker>();
    o->AddComponent<engine::Rigidbody>();
    PoolManager::ReturnObjectToPool("Crate", o);
    // Stripped components are gone only by the end of the frame, so the kinds are collected after
    // a step.
    t_.Step();
    std::set<std::string> kinds;
    for (const auto& c : o->components()) kinds.insert(c->TypeName());
    // The template's box collider is not in the keep list either.
    EXPECT_EQ(kinds, (std::set<std::string>{"Transform", "MeshFilter", "MeshRenderer", "Rigidbody"}));
    ASSERT_EQ(o->children().size(), 1u);
    // The same kind of component was stripped from the object itself but survives on its child, so
    // the strip does not go down the hierarchy.
    EXPECT_NE(o->children()[0]->GetComponent<engine::BoxCollider>(), nullptr);
    EXPECT_EQ(pool->ignoreComponents, (std::vector<std::string>{"Transform", "MeshFilter", "MeshRenderer",
                                                                "ParticleSystem", "Rigidbody"}));
}

TEST_F(Pools, ASecondReturnOfAFreeObjectIsIgnored) {
    PoolData* pool = Crates(2);
    SceneObject* o = PoolManager::GetObjectFromPool("Crate");
    PoolManager::ReturnObjectToPool("Crate", o);
    PoolManager::ReturnObjectToPool("Crate", o);
    EXPECT_EQ(pool->freeObjects.size(), 2u);
    // Had the second return added a duplicate entry, the free list would hold the same object
    // twice and these two requests would give one object to two callers.
    SceneObject* a = PoolManager::GetObjectFromPool("Crate");
    SceneObject* b = PoolManager::GetObjectFromPool("Crate");
    EXPECT_NE(a, b);
}

TEST_F(Pools, AnUnknownPoolHandsOutNullAndDestroysWhatIsReturnedToIt) {
    PoolManager::SetDebug(true);
    EXPECT_EQ(PoolManager::GetObjectFromPool("Nothing"), nullptr);
    EXPECT_TRUE(t_.Logged("There is no pool with this name: Nothing"));
    SceneObject* stray = SceneObject::Create("Stray");
    // Watches the destruction, which happens during the step below and not inside the return call.
    engine::Ref<SceneObject> ref(stray);
    PoolManager::ReturnObjectToPool("Nothing", stray);
    EXPECT_TRUE(t_.Logged("This object will be destroyed instead."));
    t_.Step();
    EXPECT_FALSE(ref);
}

TEST_F(Pools, APoolWithoutItsTemplateHandsOutNullEvenWhenItMayGrow) {
    PoolData* pool = PoolManager::CreatePool("Test/", "Missing", 5);
    ASSERT_NE(pool, nullptr);
    EXPECT_TRUE(pool->freeObjects.empty());
    EXPECT_EQ(PoolManager::GetObjectFromPool("Missing"), nullptr);
    // Growing clones the template, and without one there is nothing to clone, so the answer stays
    // null.
    pool->allowNew = true;
    EXPECT_EQ(PoolManager::GetObjectFromPool("Missing"), nullptr);
}

TEST_F(Pools, AGrowingPoolMakesAnotherAndAFixedOneWithoutForceReturnRunsOut) {
    PoolData* pool = Crates(1);
    pool->allowNew = true;
    SceneObject* a = PoolManager::GetObjectFromPool("Crate");
    // The pool's one object is already out, so this request has to clone another.
    SceneObject* b = PoolManager::GetObjectFromPool("Crate");
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    EXPECT_EQ(pool->lastClone.Get(), b);
    pool->allowNew = false;
    // Both ways out are closed now: no new clone, and no taking back of the oldest as in the
    // exhausted pool test. The request gets null, and a caller must be ready for that.
    pool->forceReturn = false;
    EXPECT_EQ(PoolManager::GetObjectFromPool("Crate"), nullptr);
}

TEST_F(Pools, TheRegistryForgetsItsPoolsWhenTheirSceneUnloads) {
    Crates(3);
    // One object is left out of the pool on purpose, so the unloading is tried with objects both
    // parked and in use.
    SceneObject* out = PoolManager::GetObjectFromPool("Crate");
    ASSERT_NE(out, nullptr);
    engine::SceneManager::LoadScene("Title");
    // The load is requested above and carried out over the following frames, so the registry is
    // checked after them.
    t_.Step(3);
    EXPECT_FALSE(PoolManager::DoesPoolExist("Crate"));
    EXPECT_EQ(PoolManager::poolHolder(), nullptr);
    EXPECT_EQ(PoolManager::GetObjectFromPool("Crate"), nullptr);
}

}  // namespace
