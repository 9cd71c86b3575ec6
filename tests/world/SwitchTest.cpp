// Floor switches: who may press them, a release before the switch is down, once-only switches;
// and in the real city the robot watch and the time-travel portal, with and without their
// saved flags.
#include <gtest/gtest.h>

#include "TestHost.h"
#include "engine/physics/Collider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/save/SaveFile.h"
#include "flow/TimeScaleManager.h"
#include "framework/SaveKeyUtility.h"
#include "player/DeerParts.h"
#include "world/Switch.h"
#include "world/SwitchWatchers.h"

namespace {

// Presses floor switches by calling their trigger methods directly, then checks the watchers that
// react to switches in the real city. The first fixture builds one switch that takes a second to
// sink, plus bodies with and without a SwitchKey, and counts pressed events. The second loads a
// whole city, optionally with saved flags, and finds the robot and portal watchers. Both depend on
// counted steps, since a switch sinks over time and its event follows half a second after it is
// down.
class Switches : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(t.Start(R"({"objects": [
            {"name": "Switch", "transform": {"position": [0, 0.15, 0]}, "components": [
                {"type": "Switch", "fields": {"Z_Normal": 0.15, "Z_Pressd": 0.02, "duration": 1}}]},
            {"name": "Deer", "components": [{"type": "SphereCollider"}, {"type": "SwitchKey", "fields": {"KeyType": "Deer"}}]},
            {"name": "Cow", "components": [{"type": "SphereCollider"}, {"type": "SwitchKey", "fields": {"KeyType": "Cow"}}]},
            {"name": "Box", "components": [{"type": "SphereCollider"}]}]})"));
        t.Step();
        sw = engine::FindFirstObjectOfType<Switch>();
        ASSERT_NE(sw, nullptr);
        sw->onPressed.AddListener([this] { ++events; });
    }
    // Returns the collider that a trigger call would receive. The name must exist in the scene
    // above, because the lookup is dereferenced unchecked.
    engine::Collider& Body(const char* name) {
        return *engine::SceneObject::Find(name)->GetComponent<engine::Collider>();
    }
    TestHost t;
    Switch* sw = nullptr;
    int events = 0;
};

TEST_F(Switches, OnlyTheRightKeyPressesAKeyedSwitch) {
    struct Row {
        SwitchKeyType keyType;
        const char* body;
        bool presses;
    } rows[] = {
        {SwitchKeyType::Other, "Box", true}, {SwitchKeyType::Other, "Cow", true},
        {SwitchKeyType::Deer, "Deer", true}, {SwitchKeyType::Deer, "Box", false},
        {SwitchKeyType::Cow, "Deer", false}, {SwitchKeyType::Cow, "Cow", true},
        {SwitchKeyType::Dog, "Deer", false},
    };
    // All rows use the same switch, so its tween, position, flags and event count are put back
    // first; otherwise a press from the previous row would count for this one. A switch of kind
    // Other takes any of the bodies tried, including the Box, which has no key.
    for (const Row& r : rows) {
        sw->tweener.Kill();  // back up, at rest
        sw->transform()->SetLocalPosition({0, sw->Z_Normal, 0});
        sw->isPressing = sw->isReturning = false;
        events = 0;
        sw->keyType = r.keyType;
        sw->OnTriggerEnter(Body(r.body));
        // 70 steps are 1.17 s, past the 1 s sinking time but short of the event. The 35 steps
        // further on bring the total to 1.75 s, past the event at about 1.5 s.
        t.Step(70);
        EXPECT_EQ(sw->IsPressed(), r.presses) << int(r.keyType) << " by " << r.body;
        t.Step(35);
        EXPECT_EQ(events, r.presses ? 1 : 0) << "its event half a second after it is down";
    }
}

TEST_F(Switches, LeavingBeforeItIsDownSendsItBackWithNoEvent) {
    sw->OnTriggerEnter(Body("Box"));
    // Half a second is half of the sinking time, so the release comes while the switch is still on
    // its way down.
    t.Step(30);
    EXPECT_FALSE(sw->IsPressed());
    sw->OnTriggerExit(Body("Box"));
    t.Step(130);
    EXPECT_TRUE(sw->IsNotPressed());
    EXPECT_EQ(events, 0);
    // A press while it rises sinks it again.
    sw->OnTriggerEnter(Body("Box"));
    t.Step(30);
    sw->OnTriggerExit(Body("Box"));
    t.Step(20);
    sw->OnTriggerEnter(Body("Box"));
    // 100 steps are 1.67 s, enough for a full sink of 1 s and the half second before the event.
    // The count of 1 therefore belongs to this last press alone.
    t.Step(100);
    EXPECT_TRUE(sw->IsPressed());
    EXPECT_EQ(events, 1);
}

TEST_F(Switches, AOnceOnlySwitchStaysDownAndFiresOnce) {
    sw->IsOnceOK = true;
    sw->OnTriggerEnter(Body("Box"));
    t.Step(20);
    // Leaves after a third of a second, which would send an ordinary switch back up. A once-only
    // switch goes on sinking.
    sw->OnTriggerExit(Body("Box"));
    t.Step(100);
    EXPECT_TRUE(sw->IsPressed()) << "the release did not stop it";
    sw->OnTriggerExit(Body("Box"));
    sw->OnTriggerEnter(Body("Box"));
    t.Step(100);
    EXPECT_TRUE(sw->IsPressed());
    EXPECT_EQ(events, 1);
}

TEST_F(Switches, ADisabledSwitchIgnoresEverything) {
    sw->IsEnabled = false;
    sw->OnTriggerEnter(Body("Box"));
    t.Step(100);
    EXPECT_TRUE(sw->IsNotPressed());
    EXPECT_EQ(events, 0);
}

// Runs a built scene with its own switches and watchers. A test calls Start() itself, because it
// chooses the scene and the saved flags.
class Watchers : public ::testing::Test {
protected:
    void Start(const char* scene, const std::function<void()>& save = {}) {
        // Destroys the old host before the new one is made. Assignment alone would build the new
        // host while the old one was still alive.
        t.reset();  // one host at a time
        t = std::make_unique<TestHost>(TestHost::StartingOn(scene));
        ASSERT_TRUE(t->StartFromBuildList());
        // Clears flags left by an earlier test. The callback then writes its own before the first
        // steps, so the watchers can read them when they start.
        engine::SaveFile::DeleteFile();
        if (save) save();
        t->Step(2);
        robo = engine::FindFirstObjectOfType<SwitchCallRobo>();
        portal = engine::FindFirstObjectOfType<SwitchTimeTravel>();
        ASSERT_TRUE(robo && portal);
    }
    // The story cut-scenes the city's cut-scene manager has started, by its log line.
    std::vector<PlayableType> Played() const {
        std::vector<PlayableType> out;
        // Tries the two kinds in a fixed order, so the result lists Robo before TimeTravel
        // whichever started first, and lists a kind once even if it was logged twice.
        for (PlayableType p : {PlayableType::Robo, PlayableType::TimeTravel})
            if (t->Logged("Play ; " + std::string(engine::EnumName(p)))) out.push_back(p);
        return out;
    }
    // True when every cable shows the watcher's "on" material. An empty list counts as unlit, so a
    // scene without cables cannot pass by accident.
    static bool Lit(const std::vector<engine::Ref<engine::MeshRenderer>>& cables, const SwitchTimeTravel& w) {
        for (const auto& c : cables)
            if (c->sharedMaterial() != w.on) return false;
        return !cables.empty();
    }
    std::unique_ptr<TestHost> t;
    SwitchCallRobo* robo = nullptr;
    SwitchTimeTravel* portal = nullptr;
};

TEST_F(Watchers, AllRobotSwitchesDownCallTheRobot) {
    Start("City");
    EXPECT_FALSE(robo->robo->activeSelf());
    for (auto& s : robo->Switches) s->AlreadyPressed();
    t->Step(70);
    EXPECT_TRUE(robo->FinishedTimeline);
    EXPECT_TRUE(engine::SaveFile::Load(SaveKeyUtility::Robo, false));
    EXPECT_EQ(Played(), (std::vector<PlayableType>{PlayableType::Robo}));
}

TEST_F(Watchers, ASavedRobotStandsFromTheStartAndCanBeCalledAgain) {
    Start("City", [] { engine::SaveFile::Save(SaveKeyUtility::Robo, true); });
    EXPECT_TRUE(robo->robo->activeSelf());
    // Unlike the opened portal, a saved robot does not mark its timeline finished, which is why
    // pressing the switches plays the cut-scene again.
    EXPECT_FALSE(robo->FinishedTimeline);
    for (auto& s : robo->Switches) s->AlreadyPressed();
    t->Step(70);
    EXPECT_EQ(Played(), (std::vector<PlayableType>{PlayableType::Robo}));
}

TEST_F(Watchers, BothPortalSwitchesDownOpenThePortal) {
    Start("City");
    EXPECT_FALSE(portal->portal->activeSelf());
    t->Step(130);  // the dog sits on its switch: down after a second
    EXPECT_TRUE(Lit(portal->Cable_Dog, *portal));
    EXPECT_FALSE(Lit(portal->Cable_Deer, *portal));
    EXPECT_FALSE(portal->FinishedTimeline);
    portal->switch_Deer->AlreadyPressed();
    // 62 steps are just over a second: the cable is lit and the flag saved, but the portal is
    // still hidden. It appears within the next 32 steps, so the save does not wait for it.
    t->Step(62);
    EXPECT_TRUE(Lit(portal->Cable_Deer, *portal));
    EXPECT_TRUE(engine::SaveFile::Load(SaveKeyUtility::TimeTravelOpened, false));
    EXPECT_FALSE(portal->portal->activeSelf()) << "half a real second later";
    t->Step(32);
    EXPECT_TRUE(portal->portal->activeSelf());
    EXPECT_EQ(Played(), (std::vector<PlayableType>{PlayableType::TimeTravel}));
}

TEST_F(Watchers, AnOpenedPortalIsOpenFromTheStart) {
    for (const char* scene : {"City", "City Future"}) {
        Start(scene, [&] {
            // The flag is written for "City" alone. Start() wipes the save file for "City Future"
            // as well, so there the portal must be open without any flag.
            if (std::string(scene) == "City") engine::SaveFile::Save(SaveKeyUtility::TimeTravelOpened, true);
        });
        EXPECT_TRUE(portal->portal->activeSelf()) << scene;
        EXPECT_TRUE(portal->FinishedTimeline) << scene;
        EXPECT_TRUE(portal->switch_Deer->IsPressed() && portal->switch_Dog->IsPressed()) << scene;
        EXPECT_TRUE(Lit(portal->Cable_Deer, *portal) && Lit(portal->Cable_Dog, *portal)) << scene;
        EXPECT_TRUE(Played().empty()) << scene;
    }
}

}  // namespace
