/*
 * Loads scenes from inline JSON or by name and checks the objects, references and log lines that
 * result. The Linker component is the probe: its fields hold plain values and references, so
 * reading them back shows what each path resolved to. Linker has to be registered before a scene
 * that names it is started. Loads requested through SceneManager are checked only after the host
 * has been stepped.
 */
#include <gtest/gtest.h>

#include <string>

#include "TestHost.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/scene/SceneManager.h"

namespace {

// Has one field for each kind of reference under test: to an object, to a Transform, and a list of
// references to its own type.
struct Linker : engine::Component {
    std::string label;
    int count = 0;
    engine::Ref<engine::SceneObject> target;
    engine::Ref<engine::Transform> root;
    std::vector<engine::Ref<Linker>> links;
    // The names given here are the keys the scenes use under "fields".
    static void Describe(engine::Schema<Linker>& s) {
        s.Field("label", &Linker::label);
        s.Field("count", &Linker::count);
        s.Field("target", &Linker::target);
        s.Field("root", &Linker::root);
        s.Field("links", &Linker::links);
    }
};

class SceneLoading : public ::testing::Test {
protected:
    // Runs before each test's Start, because scenes name the type by string and an unregistered
    // name is only logged as unknown. It repeats for every test, so registering the same name
    // again has to be harmless.
    void SetUp() override { engine::ComponentRegistry::Register<Linker>("Linker"); }
    // Gives null both when no object has the name and when the object has no Linker.
    static Linker* L(const std::string& object) {
        auto* o = engine::SceneObject::Find(object);
        return o ? o->GetComponent<Linker>() : nullptr;
    }
};

TEST_F(SceneLoading, TemplatesOverridesAndReferencesResolveWithinTheirFile) {
    TestHost t;
    // The "modify" path starts at the template's root, so it says "Hand", whereas the paths in
    // Boss start at the scene's root and spell out "/Body/LeftArm/Hand".
    ASSERT_TRUE(t.Start(R"({"objects": [
        {"name": "Body", "children": [
            {"template": "Prefabs/Test/Arm", "name": "LeftArm", "transform": {"position": [1, 0, 0]},
             "modify": [{"path": "Hand", "type": "Linker", "fields": {"count": 5}}]}]},
        {"name": "Boss", "components": [{"type": "Linker", "fields": {
            "target": "/Body/LeftArm/Hand", "links": ["/Body/LeftArm", "/Body/LeftArm/Hand"]}}]}]})"));
    Linker* arm = L("LeftArm");
    ASSERT_NE(arm, nullptr);
    EXPECT_EQ(arm->label, "arm");
    EXPECT_EQ(arm->target->name(), "Hand");
    EXPECT_EQ(arm->root->owner(), arm->owner());  // "/" inside a template is its own root
    Linker* hand = L("Hand");
    EXPECT_EQ(hand->count, 5);
    // Arm and hand refer to each other, so references must resolve whichever of the two is created
    // first.
    EXPECT_EQ(hand->target.Get(), arm->owner());
    // The scene puts LeftArm at x 1 and z 0, so the hand's x comes from that override and its z
    // from the template.
    EXPECT_FLOAT_EQ(hand->transform()->position().x, 1);
    EXPECT_FLOAT_EQ(hand->transform()->position().z, 1);
    Linker* boss = L("Boss");
    EXPECT_EQ(boss->target.Get(), hand->owner());
    ASSERT_EQ(boss->links.size(), 2u);
    // The path names an object, but the reference is to a Linker, so it yields the component on
    // that object.
    EXPECT_EQ(boss->links[0].Get(), arm);
    EXPECT_EQ(boss->links[1].Get(), hand);
}

TEST_F(SceneLoading, BadDataIsReportedWithTheFileAndTheRestStillLoads) {
    TestHost t;
    // The second argument to Start, "Broken", is the name that appears in the logged file path.
    ASSERT_TRUE(t.Start(R"({"objects": [
        {"name": "A", "components": [{"type": "NoSuchThing"},
                                     {"type": "Linker", "fields": {"count": "three", "target": "Missing"}}]},
        {"template": "Prefabs/Test/Nowhere"},
        {"name": "B"}]})",
                        "Broken"));
    EXPECT_TRUE(t.Logged("scenes/Broken.json: A: unknown component type \"NoSuchThing\""));
    EXPECT_TRUE(t.Logged("missing template \"Prefabs/Test/Nowhere\""));
    EXPECT_TRUE(t.Logged("A Linker.count: expected a number"));
    EXPECT_TRUE(t.Logged("unresolved reference \"Missing\""));
    // The rejected "three" leaves count at its default 0, and the unknown component listed first
    // did not stop this Linker from being added.
    EXPECT_EQ(L("A")->count, 0);
    EXPECT_NE(engine::SceneObject::Find("B"), nullptr);
}

TEST_F(SceneLoading, AsyncLoadHoldsAtNinetyPercentUntilActivationIsAllowed) {
    TestHost t;
    ASSERT_TRUE(t.Start(R"({"objects": [{"name": "FirstRoot"}]})"));
    std::vector<std::string> loaded;
    // Added after Start, so the first scene is not recorded and the list ends up with "Second"
    // alone.
    engine::SceneManager::AddSceneLoaded([&](engine::Scene& s, engine::LoadSceneMode) { loaded.push_back(s.name()); });
    auto op = engine::SceneManager::LoadSceneAsync("Second");
    ASSERT_TRUE(op);
    // Set before any step, so the load has no chance to activate early.
    op->allowSceneActivation = false;
    t.Step(5);
    EXPECT_FLOAT_EQ(op->progress(), 0.9f);
    EXPECT_FALSE(op->isDone());
    EXPECT_NE(engine::SceneObject::Find("FirstRoot"), nullptr);
    op->allowSceneActivation = true;
    t.Step();
    EXPECT_TRUE(op->isDone());
    EXPECT_EQ(engine::SceneObject::Find("FirstRoot"), nullptr);  // a single load replaces the scene
    EXPECT_NE(engine::SceneObject::Find("SecondRoot"), nullptr);
    EXPECT_EQ(loaded, (std::vector<std::string>{"Second"}));
    EXPECT_TRUE(t.Logged("Loaded scene Second"));
    // An unknown scene gives a null operation, so callers have to check before using the result.
    EXPECT_EQ(engine::SceneManager::LoadSceneAsync("Nowhere"), nullptr);
}

TEST_F(SceneLoading, AdditiveLoadKeepsTheCurrentSceneAndKeptObjectsSurviveSingleLoads) {
    TestHost t;
    ASSERT_TRUE(t.Start(R"({"objects": [{"name": "Keeper"}, {"name": "Local"}]})"));
    engine::DontDestroyOnLoad(engine::SceneObject::Find("Keeper"));
    engine::SceneManager::LoadScene("Second", engine::LoadSceneMode::Additive);
    t.Step();
    // The two are the starting scene and "Second"; the kept object does not add a third.
    EXPECT_EQ(engine::SceneManager::sceneCount(), 2);
    EXPECT_NE(engine::SceneObject::Find("Local"), nullptr);
    // A single load removes both open scenes, even though one of them is also called "Second".
    engine::SceneManager::LoadScene("Second");
    t.Step();
    EXPECT_EQ(engine::SceneManager::sceneCount(), 1);
    EXPECT_EQ(engine::SceneObject::Find("Local"), nullptr);
    EXPECT_NE(engine::SceneObject::Find("Keeper"), nullptr);
}

TEST_F(SceneLoading, ACopyPointsIntoItselfAndKeepsOutsideReferences) {
    TestHost t;
    // A path inside "modify" belongs to the scene, so "/Outside" starts at the scene's root and
    // not at the template's.
    ASSERT_TRUE(t.Start(R"({"objects": [
        {"name": "Outside", "components": [{"type": "Linker"}]},
        {"template": "Prefabs/Test/Arm", "name": "Arm", "modify": [{"path": "Hand", "type": "Linker",
             "fields": {"links": ["/Outside"]}}]}]})"));
    auto* original = engine::SceneObject::Find("Arm");
    auto* copy = engine::Instantiate(original, {5, 0, 0}, engine::Quaternion::Identity());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->name(), "Arm(Clone)");
    // Looked up below the copy, because by now two objects are called "Hand" and a search of the
    // whole scene could find the original's.
    auto* copiedHand = copy->transform()->Find("Hand")->owner();
    EXPECT_EQ(copy->GetComponent<Linker>()->target.Get(), copiedHand);
    auto* handLinker = copiedHand->GetComponent<Linker>();
    // The hand's reference to its root must lead to the copy; one still leading to the original
    // would tie the two together.
    EXPECT_EQ(handLinker->target.Get(), copy);
    ASSERT_EQ(handLinker->links.size(), 1u);
    EXPECT_EQ(handLinker->links[0]->owner()->name(), "Outside");
    // The copy's root is placed at x 5 and the hand has no x offset from its root, so it lands on
    // 5 too.
    EXPECT_FLOAT_EQ(copiedHand->transform()->position().x, 5);
}

}  // namespace
