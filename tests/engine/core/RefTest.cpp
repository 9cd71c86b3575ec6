/*
 * Checks that a Ref reads null once its target is gone, whether it went by deferred, immediate or
 * delayed destruction.
 */
#include "engine/core/Ref.h"

#include <gtest/gtest.h>

#include "TestHost.h"
#include "engine/core/SceneObject.h"

namespace {

struct Marker : engine::Component {};

TEST(Ref, ReadsNullOnceItsTargetIsDestroyedAndNeverRevives) {
    TestHost t;
    ASSERT_TRUE(t.StartEmpty());
    auto* o = engine::SceneObject::Create("O");
    engine::Ref<engine::SceneObject> obj(o);
    engine::Ref<Marker> comp(o->AddComponent<Marker>());
    engine::Ref<engine::Transform> tr(o->transform());
    engine::Destroy(o);
    // Destroy only marks the object, so the handles to it, its component and its transform hold
    // until the step below.
    EXPECT_TRUE(obj && comp && tr);
    t.Step();
    EXPECT_FALSE(obj);
    EXPECT_FALSE(comp);
    EXPECT_FALSE(tr);
    // New objects reuse freed handle slots; old handles must not answer for them.
    for (int i = 0; i < 8; ++i) engine::SceneObject::Create("New")->AddComponent<Marker>();
    EXPECT_FALSE(obj);
    EXPECT_FALSE(comp);
}

TEST(Ref, DestroyImmediateClearsAtOnceAndDestroyingAComponentKeepsTheObject) {
    TestHost t;
    ASSERT_TRUE(t.StartEmpty());
    auto* o = engine::SceneObject::Create("O");
    engine::Ref<Marker> comp(o->AddComponent<Marker>());
    // Takes effect without a step, and removes only the component; its object stays usable.
    engine::DestroyImmediate(comp.Get());
    EXPECT_FALSE(comp);
    EXPECT_EQ(o->GetComponent<Marker>(), nullptr);
    auto* child = engine::SceneObject::Create("Child");
    child->transform()->SetParent(o->transform());
    engine::Ref<engine::SceneObject> c(child);
    engine::DestroyImmediate(o);
    EXPECT_FALSE(c);  // children go with their parent
}

TEST(Ref, DelayedDestroyWaitsForGameTime) {
    TestHost t;
    ASSERT_TRUE(t.StartEmpty());
    engine::Ref<engine::SceneObject> o(engine::SceneObject::Create("O"));
    engine::Destroy(o.Get(), 0.1f);
    // 5 frames of 1/60 s are about 0.083 s, short of the 0.1 s delay; two more make about 0.117 s.
    t.Step(5);
    EXPECT_TRUE(o);
    t.Step(2);
    EXPECT_FALSE(o);
}

}  // namespace
