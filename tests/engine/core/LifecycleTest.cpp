#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestHost.h"
#include "engine/core/SceneObject.h"
#include "engine/data/ComponentRegistry.h"

namespace {

std::vector<std::string>* g_events = nullptr;

struct Recorder : engine::Component {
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
    r->tag = "x";
    t.Step();
    engine::Ref<Recorder> ref(r);
    events.clear();
    engine::Destroy(o);
    EXPECT_TRUE(ref);  // still there until the frame ends
    t.Step();
    EXPECT_FALSE(ref);
    EXPECT_EQ(events, (std::vector<std::string>{"x:Update", "x:LateUpdate", "x:OnDisable", "x:OnDestroy"}));
}

}  // namespace
