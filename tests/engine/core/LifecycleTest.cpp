/*
 * Checks the order in which component hooks run, from waking through frames to teardown. Recorder
 * appends its tag and the hook's name to a shared event list, which the fixture owns and publishes
 * through g_events. Each test starts a host, clears the list when only later events matter, and
 * compares the whole list, so an extra hook fails as surely as a missing one. The host is a local
 * of each test and ends before TearDown clears the pointer, so teardown hooks are still recorded.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestHost.h"
#include "engine/core/SceneObject.h"
#include "engine/data/ComponentRegistry.h"

namespace {

std::vector<std::string>* g_events = nullptr;

struct Recorder : engine::Component {
    // Keeps the "?" until scene data or the test sets it, which marks hooks that ran before the
    // tag was known.
    std::string tag = "?";
    static void Describe(engine::Schema<Recorder>& s) { s.Field("tag", &Recorder::tag); }
    void Note(const char* what) {
        if (g_events) g_events->push_back(tag + ":" + what);
    }
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override { Note("Update"); }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
};

class Lifecycle : public ::testing::Test {
protected:
    void SetUp() override {
        g_events = &events;
        // Must come before a host loads a scene that names "Recorder".
        engine::ComponentRegistry::Register<Recorder>("Recorder");
    }
    void TearDown() override { g_events = nullptr; }
    std::vector<std::string> events;
};

TEST_F(Lifecycle, SceneObjectsWakeInOrderThenStartBeforeFirstUpdate) {
    TestHost t;
    ASSERT_TRUE(t.Start(R"({"objects": [
        {"name": "A", "components": [{"type": "Recorder", "fields": {"tag": "a1"}},
                                     {"type": "Recorder", "fields": {"tag": "a2"}}]},
        {"name": "B", "components": [{"type": "Recorder", "fields": {"tag": "b"}}]}]})"));
    // Each component gets Awake and OnEnable together before the next one wakes. Start, by
    // contrast, runs for all of them before the first Update.
    EXPECT_EQ(events, (std::vector<std::string>{"a1:Awake", "a1:OnEnable", "a2:Awake", "a2:OnEnable", "b:Awake",
                                                "b:OnEnable"}));
    events.clear();
    t.Step();
    EXPECT_EQ(events, (std::vector<std::string>{"a1:Start", "a2:Start", "b:Start", "a1:Update", "a2:Update",
                                                "b:Update", "a1:LateUpdate", "a2:LateUpdate", "b:LateUpdate"}));
}

TEST_F(Lifecycle, DestroyIsDeferredToTheEndOfTheFrameAndDisablesFirst) {
    TestHost t;
    ASSERT_TRUE(t.StartEmpty());
    auto* o = engine::SceneObject::Create("X");
    auto* r = o->AddComponent<Recorder>();
    // AddComponent has already run Awake and OnEnable by now, so only later events carry this tag.
    r->tag = "x";
    t.Step();
    engine::Ref<Recorder> ref(r);
    events.clear();
    engine::Destroy(o);
    EXPECT_TRUE(ref);  // still there until the frame ends
    t.Step();
    EXPECT_FALSE(ref);
    // The object still gets a full frame of updates after Destroy, since removal comes at the end
    // of that step.
    EXPECT_EQ(events, (std::vector<std::string>{"x:Update", "x:LateUpdate", "x:OnDisable", "x:OnDestroy"}));
}

TEST_F(Lifecycle, InactiveObjectsWakeWhenFirstActivated) {
    TestHost t;
    ASSERT_TRUE(t.Start(R"({"objects": [
        {"name": "Parent", "active": false, "children": [
            {"name": "Child", "components": [{"type": "Recorder", "fields": {"tag": "c"}}]}]}]})"));
    EXPECT_TRUE(events.empty());
    t.Step();
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(engine::SceneObject::Find("Parent"), nullptr);
    // Find skips inactive objects, so the parent is reached from the child's component; the true
    // argument includes inactive ones in the search.
    auto* parent = engine::FindObjectsOfType<Recorder>(true).front()->owner()->parent();
    parent->SetActive(true);
    EXPECT_EQ(events, (std::vector<std::string>{"c:Awake", "c:OnEnable"}));
    // Switching off and on before the first frame repeats OnDisable and OnEnable, but Awake does
    // not run again and Start still runs just once.
    parent->SetActive(false);
    parent->SetActive(true);
    t.Step();
    EXPECT_EQ(events, (std::vector<std::string>{"c:Awake", "c:OnEnable", "c:OnDisable", "c:OnEnable", "c:Start",
                                                "c:Update", "c:LateUpdate"}));
}

TEST_F(Lifecycle, ComponentAddedDuringAFrameStartsInTheNextOne) {
    TestHost t;
    ASSERT_TRUE(t.StartEmpty());
    t.Step();
    auto* r = engine::SceneObject::Create("Late")->AddComponent<Recorder>();
    r->tag = "late";
    EXPECT_EQ(events, (std::vector<std::string>{"?:Awake", "?:OnEnable"}));
    events.clear();
    // Disabling before the first frame holds Start back. It is not lost: it runs in the first
    // frame after the component is enabled again.
    r->SetEnabled(false);
    t.Step();
    EXPECT_EQ(events, (std::vector<std::string>{"late:OnDisable"}));  // no Start while disabled
    events.clear();
    r->SetEnabled(true);
    t.Step();
    EXPECT_EQ(events, (std::vector<std::string>{"late:OnEnable", "late:Start", "late:Update", "late:LateUpdate"}));
}

TEST_F(Lifecycle, TeardownDisablesEverythingBeforeDestroyingAnything) {
    {
        TestHost t;
        ASSERT_TRUE(t.Start(R"({"objects": [
            {"name": "A", "components": [{"type": "Recorder", "fields": {"tag": "a"}}]},
            {"name": "B", "components": [{"type": "Recorder", "fields": {"tag": "b"}}]}]})"));
        t.Step();
        // Drops the waking and frame events, so what remains comes from the host's destruction at
        // the end of this scope.
        events.clear();
    }
    // Both OnDisable calls come before the first OnDestroy, so no component has been destroyed
    // while another is still being disabled.
    EXPECT_EQ(events, (std::vector<std::string>{"a:OnDisable", "b:OnDisable", "a:OnDestroy", "b:OnDestroy"}));
}

}  // namespace
