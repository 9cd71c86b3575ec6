/*
 * Checks how singleton components pick, keep and lose their one instance, and when Selectable
 * notifies its listeners. The fixture registers the component types by name, and each singleton
 * test then starts a TestHost with a JSON scene that refers to those names. Loading wakes the
 * components, so most instance checks can follow Start directly, while checks on destroyed objects
 * come after a Step. Selectable needs no host and is tested on its own.
 */
#include "framework/SingletonComponent.h"

#include <gtest/gtest.h>

#include "TestHost.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/core/Scene.h"
#include "engine/scene/SceneManager.h"
#include "framework/InstantiateSingletonComponent.h"
#include "framework/Selectable.h"

namespace {

// Counts its Init calls, so a test can tell a single initialisation from a repeated one.
struct PlainManager : SingletonComponent<PlainManager> {
    int inits = 0;
    void Init() override { ++inits; }
};
struct LoopManager : SingletonSerializedComponent<LoopManager> {};
struct SelfMade : InstantiateSingletonComponent<SelfMade> {};

// Looks the manager up from its own Awake, before a later object's manager has woken.
struct EarlyCaller : engine::Component {
    // Static, so the test can read it without finding the component.
    static inline engine::Ref<PlainManager> seen;
    void Awake() override { seen = PlainManager::Instance(); }
};

class Singletons : public ::testing::Test {
protected:
    void SetUp() override {
        // SetUp runs before each test, so the same names are registered repeatedly within one
        // process.
        engine::ComponentRegistry::Register<PlainManager>("PlainManager");
        engine::ComponentRegistry::Register<LoopManager>("LoopManager");
        engine::ComponentRegistry::Register<EarlyCaller>("EarlyCaller");
        engine::ComponentRegistry::Register<SelfMade>("SelfMade");
    }
};

TEST_F(Singletons, FirstToWakeIsTheInstanceAndTheCopyDestroysItsObject) {
    TestHost t;
    ASSERT_TRUE(t.Start(R"({"objects": [
        {"name": "First", "components": [{"type": "PlainManager"}, {"type": "LoopManager"}]},
        {"name": "Second", "components": [{"type": "PlainManager"}]},
        {"name": "Third", "components": [{"type": "LoopManager"}]}]})"));
    // Both managers of "First" win because that object comes first in the scene; "Second" and
    // "Third" each bring a copy of one of them.
    EXPECT_EQ(PlainManager::Instance()->owner()->name(), "First");
    EXPECT_EQ(LoopManager::Instance()->owner()->name(), "First");
    EXPECT_TRUE(t.Logged("LoopManager is duplicated"));
    EXPECT_EQ(t.CountLogged("is duplicated"), 1);  // the plain base stays silent
    // The duplicates' whole objects must be gone after this step, not just their components.
    t.Step();
    EXPECT_EQ(engine::SceneObject::Find("Second"), nullptr);
    EXPECT_EQ(engine::SceneObject::Find("Third"), nullptr);
    EXPECT_EQ(PlainManager::Instance()->owner()->name(), "First");
}

TEST_F(Singletons, LookupBeforeWakeRunsInitOnceAndTheWakeKeepsIt) {
    TestHost t;
    ASSERT_TRUE(t.Start(R"({"objects": [
        {"name": "Caller", "components": [{"type": "EarlyCaller"}]},
        {"name": "Manager", "components": [{"type": "PlainManager"}]}]})"));
    ASSERT_TRUE(EarlyCaller::seen);
    EXPECT_EQ(EarlyCaller::seen.Get(), PlainManager::Instance());
    // Two paths reach the manager, the early lookup and its own wake, yet Init may run only once
    // between them.
    EXPECT_EQ(PlainManager::Instance()->inits, 1);
    t.Step();
    // If the wake took the instance found earlier for a different one, the manager would destroy
    // its own object as a duplicate.
    EXPECT_NE(engine::SceneObject::Find("Manager"), nullptr);
}

TEST_F(Singletons, DestroyedInstanceReadsAsMissingUntilAnotherExists) {
    TestHost t;
    ASSERT_TRUE(t.Start(R"({"objects": [{"name": "M", "components": [{"type": "PlainManager"}]}]})"));
    ASSERT_NE(PlainManager::Instance(), nullptr);
    engine::Destroy(engine::SceneObject::Find("M"));
    t.Step();
    EXPECT_EQ(PlainManager::Instance(), nullptr);
    auto* next = engine::SceneObject::Create("Next");
    next->AddComponent<PlainManager>();
    // No step is run here: a manager added at run time is found at once, and the destroyed one
    // doesn't block it.
    EXPECT_EQ(PlainManager::Instance()->owner(), next);
}

TEST_F(Singletons, SelfCreatingSingletonMakesItsObjectOnceAndKeepsIt) {
    TestHost t;
    ASSERT_TRUE(t.Start(R"({"objects": []})", "Second"));
    SelfMade* made = SelfMade::Instance();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->owner()->name(), "SelfMade");
    EXPECT_EQ(SelfMade::Instance(), made);
    // Loading another scene is what would remove an ordinary object; the checks below expect the
    // same pointer and an owner that lives in the persistent scene.
    engine::SceneManager::LoadScene("Second");
    t.Step();
    EXPECT_EQ(SelfMade::Instance(), made);
    EXPECT_EQ(made->owner()->scene()->name(), "DontDestroyOnLoad");
}

TEST(Selectable, SettingValueAlwaysNotifiesSetIfNotEqualOnlyOnChange) {
    Selectable<int> s;
    std::vector<int> seen;
    s.mChanged += [&](int v) { seen.push_back(v); };
    s.mChanged += [&](int) { seen.push_back(s.Value() * 100); };  // reads the stored value
    s.Value(0);
    s.SetValueIfNotEqual(0);
    s.SetValueIfNotEqual(3);
    // Value(0) notifies although 0 is already stored, giving 0 and 0 * 100. SetValueIfNotEqual(0)
    // adds nothing. Setting 3 gives 3 and then 300, which shows that the value is stored before
    // the listeners run.
    EXPECT_EQ(seen, (std::vector<int>{0, 0, 3, 300}));
}

}  // namespace
