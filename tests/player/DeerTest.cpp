// The deer: its hub's state changes, its input router's fixed order and a run in the city.
// Parts the game does not have yet are stood in by recorders that log each call.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "TestHost.h"
#include "engine/anim/Animator.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/data/Json.h"
#include "engine/data/Resources.h"
#include "engine/input/InputModule.h"
#include "engine/render/MeshRenderer.h"
#include "engine/time/Time.h"
#include "flow/EraManager.h"
#include "flow/TimeScaleManager.h"
#include "player/DAttack.h"
#include "player/DBread.h"
#include "player/DHitbox.h"
#include "player/DInputManager.h"
#include "player/DMesh.h"
#include "player/DeerStateBehaviours.h"
#include "player/HeadController.h"
#include "player/VorrelManager.h"
#include "player/humanform/DGrabChecker.h"
#include "player/humanform/DHuman.h"
#include "ui/MenuManager.h"

namespace {

using Calls = std::vector<std::string>;

// Writes to a log it holds by reference and shares with the other recorders, so one list shows the
// order of calls across different parts. The log has to outlive the recorder.
struct RecEquip : DEquipChecker {
    Calls& c;
    bool takesMount = false;
    explicit RecEquip(Calls& calls) : c(calls) {}
    // The state's number goes into the entry, so a change passed on with the wrong state fails the
    // comparison. The "equip.state" prefix is also what RouterCalls takes as the start of a
    // reconfiguration.
    void StateChanged(DSTATE s) override { c.push_back("equip.state " + std::to_string(int(s))); }
    void GetButtonUp_Attack() override { c.push_back("equip.attackUp"); }
    // The answer says whether the equipment took the press. With takesMount left false, the router
    // goes on to the rider.
    bool GetButtonDown_Mount() override { c.push_back("equip.mount"); return takesMount; }
    void GetButton_Mount() override { c.push_back("equip.mountHeld"); }
    void GetButtonUp_Mount() override { c.push_back("equip.mountUp"); }
    bool GetButtonDown_Attack() override { c.push_back("equip.attack"); return false; }
};
struct RecAttack : DAttack {
    Calls& c;
    explicit RecAttack(Calls& calls) : c(calls) {}
    void StateChanged(DSTATE) override { c.push_back("attack.state"); }
    // The two cases get different entries, so a test can tell an attack let go by a jump from one
    // let go by the attack button or by a state change.
    void GetButtonUp_Attack(bool isJump) override { c.push_back(isJump ? "attack.upJump" : "attack.up"); }
    void GetButtonDown_Attack() override { c.push_back("attack.down"); }
    // One effect makes index 0 the sole valid one, which the effect index test relies on: 1 is
    // just past the end and -1 is below the start.
    int EffectEventCount() const override { return 1; }
};
struct RecGrab : DGrabChecker {
    Calls& c;
    explicit RecGrab(Calls& calls) : c(calls) {}
    void GetButtonUp_Human() override { c.push_back("grab.release"); }
    // The press is logged but not taken, as if there were nothing to grab.
    bool GetButtonDown_Human() override {
        c.push_back("grab.human");
        return false;
    }
    void DontGrab() override { c.push_back("grab.dont"); }
};
struct RecHitbox : DHitbox {
    Calls& c;
    explicit RecHitbox(Calls& calls) : c(calls) {}
    void SetHitBoxPoint_Normal() override { c.push_back("hitbox.normal"); }
    void SetHitBoxPoint_Human() override { c.push_back("hitbox.human"); }
};
struct RecCam : CamTargetController {
    Calls& c;
    explicit RecCam(Calls& calls) : c(calls) {}
    void ChangeCamPosi_Normal() override { c.push_back("cam.normal"); }
    void ChangeCamPosi_Ragdoll() override { c.push_back("cam.ragdoll"); }
    void ChangeCamPosi_Ride() override { c.push_back("cam.ride"); }
    void ChangeCamPosi_Human() override { c.push_back("cam.human"); }
};
struct RecHuman : DHuman {
    Calls& c;
    explicit RecHuman(Calls& calls) : c(calls) {}
    void Activate(bool on) override { c.push_back(on ? "human.on" : "human.off"); }
    void TriggerRoll() override { c.push_back("human.roll"); }
};
struct RecRider : DRider {
    Calls& c;
    bool takesMount = false;
    explicit RecRider(Calls& calls) : c(calls) {}
    bool GetButtonDown_Mount() override { c.push_back("rider.mount"); return takesMount; }
    void GetButtonDown_Jump() override { c.push_back("rider.jump"); }
};
struct RecTreasure : DTreasureChecker {
    Calls& c;
    bool takes = false;
    explicit RecTreasure(Calls& calls) : c(calls) {}
    bool TreasureCheck() override { c.push_back("treasure"); return takes; }
};
// AddComponent builds this one without arguments, so the log comes in through a pointer that the
// test sets straight after, before a frame can call SkipTimeline on a null one. It reports a
// playing cut-scene for as long as its object exists.
struct RecTimeline : CityTimelineManager {
    Calls* c = nullptr;
    bool IsTimelinePlaying() const override { return true; }
    void SkipTimeline() override { c->push_back("timeline.skip"); }
};
struct RecMenu : MenuManager {
    Calls* c = nullptr;
    void DoMenu(bool open) override { c->push_back(open ? "menu.open" : "menu.close"); }
};
// Made directly by the test rather than as a component, so it can take the log by reference. It
// says it is open even after DoSettings(false); a test ends the open state by clearing
// SettingsGUIManager::instance.
struct RecSettings : SettingsGUIManager {
    Calls& c;
    explicit RecSettings(Calls& calls) : c(calls) {}
    bool IsOpen() const override { return true; }
    void DoSettings(bool open) override { c.push_back(open ? "settings.open" : "settings.close"); }
};
struct RecZone : ZoneManager {
    Calls* c = nullptr;
    // The answer LoadZoneScnene gives: true means a zone is loading and the Mount press is used
    // up, so no later Mount check should follow.
    bool loads = false;
    bool LoadZoneScnene() override { c->push_back("zone.load"); return loads; }
};

// The deer template on a ground box, with every missing part replaced by a recorder.
class Deer : public ::testing::Test {
protected:
    // The ground box is 1 high and centred at y = -0.5, so its top lies at y = 0. The recorders
    // are put in after the first step, which keeps whatever the deer does while starting up out of
    // the log. The mesh, head controller and bread stay the real ones, so tests can look at their
    // results directly.
    void SetUp() override {
        ASSERT_TRUE(t_.Start(R"({"objects": [
            { "name": "Ground", "layer": "Ground", "transform": { "position": [0, -0.5, 0] },
              "components": [ { "type": "BoxCollider", "fields": { "size": [100, 1, 100] } } ] },
            { "template": "Prefabs/Deer", "name": "Deer" } ]})"));
        t_.Step();
        hub_ = VorrelManager::Instance();
        ASSERT_NE(hub_, nullptr);
        router_ = DInputManager::Instance();
        ASSERT_NE(router_, nullptr);
        hub_->DEquipCheckerScript = &equip_;
        hub_->DAttackScript = &attack_;
        hub_->DGrabCheckerScript = &grab_;
        hub_->DHitboxScript = &hitbox_;
        hub_->CamTargetCTRL = &cam_;
        hub_->DHumanScript = &human_;
        hub_->DRiderScript = &rider_;
        hub_->DTreasureCheckerScript = &treasure_;
    }
    // Both values are static and outlast the fixture. Left as they are, a paused clock or a
    // pointer to a finished test's settings recorder would carry over into the next test.
    void TearDown() override {
        SettingsGUIManager::instance = nullptr;
        engine::Time::SetTimeScale(1);
    }
    // Presses `keys` (and `held`) on the next frame; they stay down until ReleaseAll.
    void Frame(const std::vector<std::string>& keys, const std::vector<std::string>& held = {}) {
        // The events are stamped for the coming frame, which the Step at the end then runs: with
        // the count at 5, they are written for frame 6.
        const std::string f = std::to_string(engine::Time::frameCount() + 1);
        std::string json = "[";
        auto add = [&](const std::string& frame, const std::string& key, int v) {
            if (json.size() > 1) json += ",";
            json += R"({"frame": )" + frame + R"(, "device": "keyboard", "control": ")" + key + R"(", "value": )" +
                    std::to_string(v) + "}";
        };
        // Both lists produce the same press events. The split just shows the reader which keys the
        // test means to keep down.
        for (const auto& k : keys) add(f, k, 1);
        for (const auto& k : held) add(f, k, 1);
        json += "]";
        std::vector<std::string> errors;
        auto events = engine::InputScript::Parse(engine::Json::parse(json), "test", errors);
        // A fatal assertion in a helper leaves the helper alone: the test is marked as failed, but
        // its body carries on after the call.
        ASSERT_TRUE(errors.empty());
        t_.host().GetModule<engine::InputModule>()->SetScript(std::move(events));
        t_.Step();
    }
    void ReleaseAll(const std::vector<std::string>& keys) {
        // Writes value 0 for the coming frame, for the named keys and no others, so the caller has
        // to pass the same list it pressed.
        const std::string f = std::to_string(engine::Time::frameCount() + 1);
        std::string json = "[";
        for (const auto& k : keys) {
            if (json.size() > 1) json += ",";
            json += R"({"frame": )" + f + R"(, "device": "keyboard", "control": ")" + k + R"(", "value": 0})";
        }
        json += "]";
        std::vector<std::string> errors;
        t_.host().GetModule<engine::InputModule>()->SetScript(engine::InputScript::Parse(engine::Json::parse(json), "t", errors));
        t_.Step();
    }
    // The calls made by the router itself: a state change's reconfiguration (the block that
    // starts with "equip.state", tested on its own) is left out.
    Calls RouterCalls() const {
        // Entries are matched whole where a near namesake must survive: "attack.upJump" and
        // "human.roll" are not part of a reconfiguration and stay in the result.
        auto reconfiguration = [](const std::string& c) {
            return c == "attack.state" || c == "attack.up" || c == "equip.attackUp" || c == "grab.release" ||
                   c.rfind("cam.", 0) == 0 || c.rfind("hitbox.", 0) == 0 || c == "human.on" || c == "human.off";
        };
        Calls got;
        bool inBlock = false;
        // A state entry opens a block, and the first call that cannot belong to a reconfiguration
        // closes it and is kept. A state entry, then attack.state, attack.up, equip.attackUp,
        // grab.release, hitbox.human, cam.human, human.on, human.roll and grab.human come out as
        // human.roll and grab.human. Outside a block attack.up and equip.attackUp are kept, which
        // is how letting go of the attack button is seen. One that directly follows a block would
        // be dropped as part of it.
        for (const auto& c : calls_) {
            if (c.rfind("equip.state", 0) == 0) inBlock = true;
            else if (!inBlock || !reconfiguration(c)) inBlock = false, got.push_back(c);
        }
        return got;
    }

    TestHost t_;
    VorrelManager* hub_ = nullptr;
    DInputManager* router_ = nullptr;
    // Declared before the recorders that refer to it, so it is built before them and destroyed
    // after them.
    Calls calls_;
    RecEquip equip_{calls_};
    RecAttack attack_{calls_};
    RecGrab grab_{calls_};
    RecHitbox hitbox_{calls_};
    RecCam cam_{calls_};
    RecHuman human_{calls_};
    RecRider rider_{calls_};
    RecTreasure treasure_{calls_};
};

TEST_F(Deer, WakesInNormalWithTheDeerBodyShown) {
    EXPECT_EQ(VorrelManager::CurrentSTATEValue(), DSTATE::Normal);
    DMesh* mesh = hub_->DMeshScript.Get();
    ASSERT_NE(mesh, nullptr);
    // Fatal, since the next line reads element 0 of the set.
    ASSERT_FALSE(mesh->NormalSMRSet.empty());
    EXPECT_TRUE(mesh->NormalSMRSet[0]->enabled());
    EXPECT_FALSE(mesh->HumanSMRSet[0]->enabled());
    EXPECT_FALSE(mesh->BreadSMR->enabled());
    ASSERT_NE(hub_->HeadControllerScript.Get(), nullptr);
}

// The skin of every state, in the normal era and in the space era: one set shows, and the deer
// body wears that era's antlers (the other pair never shows, nor any pair off the deer body).
TEST_F(Deer, EachStateShowsItsSkinWithTheErasAntlers) {
    DMesh* mesh = hub_->DMeshScript.Get();
    ASSERT_EQ(mesh->Antlers.size(), 2u);
    engine::MeshRenderer* normalAntlers = mesh->Antlers[0].Get();
    engine::MeshRenderer* spaceAntlers = mesh->Antlers[1].Get();
    ASSERT_NE(normalAntlers, nullptr);
    ASSERT_NE(spaceAntlers, nullptr);
    // Each set is shown or hidden as a whole (the normal antlers aside: they follow the era).
    auto shown = [&](const std::vector<engine::Ref<engine::MeshRenderer>>& set) {
        // Counts the enabled renderers. A set of three with two enabled gives "part shown", which
        // matches neither expected word, so a half-switched skin fails in both directions. An
        // empty set counts as hidden. The answers are C strings, hence EXPECT_STREQ below, which
        // compares text and not pointers.
        int on = 0, counted = 0;
        for (const auto& r : set) {
            if (r.Get() == normalAntlers) continue;
            ++counted;
            on += r->enabled() ? 1 : 0;
        }
        return on == 0 ? "hidden" : on == counted ? "shown" : "part shown";
    };
    auto* era = engine::SceneObject::Create("Era")->AddComponent<EraManager>();
    enum Skin { Body, Rider, Human };
    // Neighbouring entries differ, and so do the last and the first. Every assignment is therefore
    // a real change of state, including the first one after waking in Normal and the first one of
    // the second era.
    const std::pair<DSTATE, Skin> states[] = {
        {DSTATE::Ragdoll, Body}, {DSTATE::Ride, Rider}, {DSTATE::Grab, Body}, {DSTATE::Human, Human},
        {DSTATE::Photo, Body},   {DSTATE::Dead, Body},  {DSTATE::Normal, Body},
    };
    for (EraType e : {EraType::Normal, EraType::Space}) {
        // Set before the states are run through, so each state change below happens with this era
        // already in place.
        era->_CurrentEra = e;
        for (auto [state, skin] : states) {
            hub_->CurrentSTATE.Value(state);
            const std::string at = "era " + std::to_string(int(e)) + ", state " + std::to_string(int(state));
            EXPECT_STREQ(shown(mesh->NormalSMRSet), skin == Body ? "shown" : "hidden") << at;
            EXPECT_STREQ(shown(mesh->RideSMRSet), skin == Rider ? "shown" : "hidden") << at;
            EXPECT_STREQ(shown(mesh->HumanSMRSet), skin == Human ? "shown" : "hidden") << at;
            EXPECT_FALSE(mesh->BreadSMR->enabled()) << at;
            // For the deer body in the space era this expects false and the next line true; in the
            // normal era it is the other way round. For the rider and human skins both are false
            // in either era.
            EXPECT_EQ(normalAntlers->enabled(), skin == Body && e != EraType::Space) << at;
            EXPECT_EQ(spaceAntlers->enabled(), skin == Body && e == EraType::Space) << at;
        }
    }
}

// A space-era charge flashes the space-era antlers; the normal pair keeps its material.
TEST_F(Deer, AntlerFlashLightsTheSpaceEraAntlers) {
    DMesh* mesh = hub_->DMeshScript.Get();
    ASSERT_EQ(mesh->Antlers.size(), 2u);
    ASSERT_EQ(mesh->AntlersMaterialSet.size(), 2u);
    // If the two materials were the same, the checks below would pass without any swap taking
    // place.
    ASSERT_NE(mesh->AntlersMaterialSet[0], mesh->AntlersMaterialSet[1]);
    engine::MeshRenderer* normalAntlers = mesh->Antlers[0].Get();
    engine::MeshRenderer* spaceAntlers = mesh->Antlers[1].Get();
    // Taken before the flash, so the checks on the normal pair compare it with its own earlier
    // material and not with an entry of the set.
    const auto normalMaterial = normalAntlers->sharedMaterial();
    mesh->AntlerFlash(true);
    EXPECT_EQ(spaceAntlers->sharedMaterial(), mesh->AntlersMaterialSet[1]);
    EXPECT_EQ(normalAntlers->sharedMaterial(), normalMaterial);
    mesh->AntlerFlash(false);
    EXPECT_EQ(spaceAntlers->sharedMaterial(), mesh->AntlersMaterialSet[0]);
    EXPECT_EQ(normalAntlers->sharedMaterial(), normalMaterial);
}

// Steps 1-6 in order for every state, then that state's own steps.
TEST_F(Deer, StateChangeRunsTheCommonStepsThenThePerStateOnes) {
    // The first entry ends in a space because the loop adds the number of the state under test to
    // it.
    const Calls common = {"equip.state ", "attack.state", "attack.up", "equip.attackUp", "grab.release"};
    // The rows start with Ragdoll because the deer wakes in Normal and SetValueIfNotEqual runs
    // nothing for an equal value. A first row of Normal would log no calls.
    struct Case {
        DSTATE state;
        Calls own;
    } cases[] = {
        {DSTATE::Ragdoll, {"cam.ragdoll"}},
        {DSTATE::Normal, {"hitbox.normal", "cam.normal", "human.off"}},
        {DSTATE::Ride, {"cam.ride"}},
        {DSTATE::Grab, {}},
        {DSTATE::Human, {"hitbox.human", "cam.human", "human.on"}},
        {DSTATE::Photo, {}},
        {DSTATE::Dead, {"cam.ragdoll"}},
    };
    for (const Case& c : cases) {
        calls_.clear();
        hub_->CurrentSTATE.SetValueIfNotEqual(c.state);
        Calls want = common;
        want[0] += std::to_string(int(c.state));
        // The whole log is compared, so an extra call fails as much as a missing or misplaced one.
        // For Normal the list is the five common entries, then hitbox.normal, cam.normal and
        // human.off; for Grab and Photo it is the common entries alone.
        want.insert(want.end(), c.own.begin(), c.own.end());
        EXPECT_EQ(calls_, want) << "state " << int(c.state);
        calls_.clear();
        hub_->CurrentSTATE.SetValueIfNotEqual(c.state);  // the same value: nothing runs
        EXPECT_TRUE(calls_.empty()) << "state " << int(c.state);
    }
}

TEST_F(Deer, BecomeHumanDeerAndPhotoAcrossTheStates) {
    // From each state: the state after BecomeHuman, after BecomeDeerFrom(that state), after BecomePhoto.
    struct Case {
        DSTATE from, human, deer, photo;
    } cases[] = {
        {DSTATE::Normal, DSTATE::Human, DSTATE::Normal, DSTATE::Photo},
        {DSTATE::Ragdoll, DSTATE::Ragdoll, DSTATE::Normal, DSTATE::Ragdoll},
        {DSTATE::Ride, DSTATE::Ride, DSTATE::Normal, DSTATE::Ride},
        {DSTATE::Grab, DSTATE::Grab, DSTATE::Normal, DSTATE::Grab},
        {DSTATE::Human, DSTATE::Human, DSTATE::Normal, DSTATE::Photo},
        {DSTATE::Photo, DSTATE::Photo, DSTATE::Normal, DSTATE::Normal},
        {DSTATE::Dead, DSTATE::Dead, DSTATE::Normal, DSTATE::Dead},
    };
    // The table says that BecomeHuman acts from Normal alone, and that BecomePhoto is a toggle:
    // Normal and Human go to Photo, Photo goes back to Normal, and the other states stay. The
    // starting state is set again before each call that is checked, so one result does not feed
    // the next.
    for (const Case& c : cases) {
        hub_->CurrentSTATE.Value(c.from);
        hub_->BecomeHuman();
        EXPECT_EQ(hub_->CurrentSTATE.Value(), c.human) << "from " << int(c.from);
        hub_->CurrentSTATE.Value(c.from);
        hub_->BecomeDeerFrom(c.from);
        EXPECT_EQ(hub_->CurrentSTATE.Value(), c.deer) << "from " << int(c.from);
        hub_->BecomeDeerFrom(DSTATE::Grab == c.from ? DSTATE::Human : DSTATE::Grab);  // another state: no change
        hub_->CurrentSTATE.Value(c.from);
        hub_->BecomePhoto();
        EXPECT_EQ(hub_->CurrentSTATE.Value(), c.photo) << "from " << int(c.from);
    }
    // A greet or dance gesture keeps the human form.
    hub_->CurrentSTATE.Value(DSTATE::Human);
    // The same call from Human gave Normal in the table above, so this flag alone makes the
    // difference.
    human_.IsPlayingAnim = true;
    hub_->BecomeDeerFrom(DSTATE::Human);
    EXPECT_EQ(hub_->CurrentSTATE.Value(), DSTATE::Human);
}

TEST_F(Deer, MoveInputIsZeroWhilePausedOrDead) {
    Frame({}, {"w"});
    Frame({}, {"w"});
    for (int i = 0; i < 20; ++i) t_.Step();  // the axis ramps up while w stays down
    // Shows that the axis really is pushed, so the zeros below come from the pause and from death,
    // not from missing input.
    EXPECT_GT(VorrelManager::MoveInput().y, 0.5f);
    engine::Time::SetTimeScale(0);
    // No frame runs between the change of time scale and this read, so the pause has to be checked
    // when MoveInput is called.
    EXPECT_EQ(VorrelManager::MoveInput().y, 0);
    // The clock runs again before the deer dies, so that death alone accounts for the second zero.
    engine::Time::SetTimeScale(1);
    hub_->CurrentSTATE.Value(DSTATE::Dead);
    EXPECT_EQ(VorrelManager::MoveInput().y, 0);
}

// Uses no fixture, since that would create a deer. The static queries must give a default instead
// of reaching through a missing instance. The last two calls return nothing to check: they pass by
// not crashing.
TEST(DeerMissing, QueriesAnswerNeutralWithoutAHub) {
    TestHost t;
    ASSERT_TRUE(t.StartEmpty());
    EXPECT_EQ(VorrelManager::CurrentSTATEValue(), DSTATE::Normal);
    EXPECT_EQ(VorrelManager::DPosition().x, 0);
    EXPECT_TRUE(VorrelManager::StateIsNormalOrHuman());
    VorrelManager::InPauseCollider(true);
    DInputManager::InputStopMoment();
}

// A dead deer is not teleported: it would come back as Normal with no HP and could die again.
TEST_F(Deer, TeleportSkipsADeadDeerAndGetsTheOthersUp) {
    // The body is moved 3 along x, away from the hub's own transform, to show that a teleport also
    // brings it back to the centre. A successful one leaves the hub at y = 1000, the body's local
    // x at 0 and the state at Normal.
    auto* body = hub_->HeadControllerScript->transform();
    body->SetLocalPosition({3, 0, 0});
    hub_->CurrentSTATE.Value(DSTATE::Dead);
    hub_->SetPosition_Air();
    EXPECT_EQ(hub_->CurrentSTATE.Value(), DSTATE::Dead);
    EXPECT_EQ(hub_->transform()->position().y, 0);
    hub_->CurrentSTATE.Value(DSTATE::Human);
    hub_->SetPosition_Air();
    EXPECT_EQ(hub_->CurrentSTATE.Value(), DSTATE::Normal);
    EXPECT_EQ(hub_->transform()->position().y, 1000);
    EXPECT_EQ(body->localPosition().x, 0);
}

// An effect index outside the attack's list is reported, and nothing else is run.
TEST_F(Deer, FootAttackStateChecksItsEffectIndex) {
    struct Effects : RecAttack {
        using RecAttack::RecAttack;
        void RunEffectEvent(int i) override { c.push_back("effect " + std::to_string(i)); }
    } effects{calls_};
    hub_->DAttackScript = &effects;
    engine::Animator* animator = hub_->Animator_Normal.Get();
    ASSERT_NE(animator, nullptr);
    engine::AnimatorStateInfo info;
    // One valid index and one wrong on each side: 0 runs its effect, while 1 and -1 are reported,
    // which makes the two log lines counted below.
    for (int index : {0, 1, -1}) {
        FootAttackState state;
        state.effectIndex = index;
        state.OnStateEnter(*animator, info, 0);
    }
    EXPECT_EQ(calls_, Calls{"effect 0"});
    EXPECT_EQ(t_.CountLogged("FootAttackState: effect index"), 2);
}

TEST(DeerRenderScale, DeviceNameRule) {
    // These comparisons are exact, so the scale has to be the float 0.7f itself. A plain 0.7 here
    // would be a double with a slightly different value and would not match.
    EXPECT_EQ(VorrelManager::RenderScaleFor("HUAWEI", "", 720), 0.7f);
    EXPECT_EQ(VorrelManager::RenderScaleFor("other", "huawei p30", 720), 1.0f);
    EXPECT_EQ(VorrelManager::RenderScaleFor("other", "Huawei P30", 1080), 0.7f);
    EXPECT_EQ(VorrelManager::RenderScaleFor("Hornor 8", "", 600), 0.7f);
    EXPECT_EQ(VorrelManager::RenderScaleFor("acme", "laptop", 1080), 1.0f);
}

// The router's fixed order: each row sets the scene up, presses keys for one frame and lists
// the calls that must follow, in order, then those that follow letting the keys go.
TEST_F(Deer, RouterChecksInItsFixedOrder) {
    RecSettings settings{calls_};
    engine::Ref<engine::SceneObject> zoneObj;      // a zone manager only for its row
    engine::Ref<engine::SceneObject> timelineObj;  // a playing cut-scene only for its row
    for (int i = 0; i < 130; ++i) t_.Step();  // the menu button is live after 2 s
    // Fatal, because rows that press the menu button mean nothing while it is not yet live.
    ASSERT_TRUE(router_->isEnableMenu);
    engine::SceneObject::Create("Menu")->AddComponent<RecMenu>()->c = &calls_;
    auto* era = engine::SceneObject::Create("Era")->AddComponent<EraManager>();
    // The want list is compared entry by entry, so its order is part of the check. The setup
    // functions capture this test's locals by reference and run when their row's turn comes, not
    // when the table is built.
    struct Row {
        const char* name;
        std::vector<std::string> keys;
        std::function<void()> setup;
        Calls want;
        Calls onRelease;
    } rows[] = {
        {"time travel: no input at all", {"space", "escape", "e", "j", "h", "k"},
         [&] { era->_IsTravering = true; }, {}, {}},
        {"dead: nothing but Menu (a reload)", {"space", "e", "j", "h", "k"},
         [&] { hub_->CurrentSTATE.Value(DSTATE::Dead); }, {}, {}},
        {"cut-scene: Menu skips", {"escape", "space"}, [&] {
             timelineObj = engine::SceneObject::Create("Timeline");
             timelineObj->AddComponent<RecTimeline>()->c = &calls_;
         },
         {"timeline.skip"}, {}},
        {"settings open: Menu closes them, no menu", {"escape"}, [&] { SettingsGUIManager::instance = &settings; },
         {"settings.close"}, {}},
        {"menu opens and stops", {"escape", "space"}, [] {}, {"menu.open"}, {}},
        {"paused: no deer checks", {"space", "e"}, [] { engine::Time::SetTimeScale(0); }, {}, {}},
        {"zone that loads takes Mount", {"e"}, [&] {
             // The zone exists for this row alone and answers that it is loading, so no treasure,
             // equipment or rider check may follow the press. Letting the key go still reaches the
             // equipment, which is why equip.mountUp is expected on release.
             zoneObj = engine::SceneObject::Create("Zones");
             auto* zone = zoneObj->AddComponent<RecZone>();
             zone->c = &calls_;
             zone->loads = true;
         }, {"zone.load"},
         {"equip.mountUp"}},
        {"Mount: treasure first, then equipment, then rider", {"e"}, [] {},
         {"treasure", "equip.mount", "rider.mount", "equip.mountHeld"}, {"equip.mountUp"}},
        {"Mount taken by the treasure ends the deer checks, jump excepted", {"e", "space"},
         [&] { treasure_.takes = true; }, {"rider.jump", "attack.upJump", "treasure"}, {"equip.mountUp"}},
        {"Normal attack: equipment first; letting go finishes the attack", {"j"}, [] {},
         {"equip.attack", "attack.down"}, {"attack.up", "equip.attackUp"}},
        {"Human button: held for the human form, let go to end it", {"h"}, [] {}, {"human.roll", "grab.human"},
         {"grab.dont"}},
    };
    for (Row& r : rows) {
        hub_->CurrentSTATE.Value(DSTATE::Normal);
        r.setup();
        // Cleared after the setup, because going back to Normal or to the row's own state can log
        // a reconfiguration that is not an answer to the keys.
        calls_.clear();
        Frame(r.keys);
        EXPECT_EQ(RouterCalls(), r.want) << r.name;
        // Read while the keys are still down. After ReleaseAll the human form is over and could no
        // longer be seen.
        const DSTATE pressed = hub_->CurrentSTATE.Value();
        calls_.clear();
        ReleaseAll(r.keys);
        EXPECT_EQ(RouterCalls(), r.onRelease) << r.name << ", on release";
        // The row is picked by the start of its name, so a renamed row would skip these two checks
        // without failing.
        if (std::string(r.name).rfind("Human button", 0) == 0) {
            EXPECT_EQ(pressed, DSTATE::Human) << "the human form while its button is held";
            EXPECT_EQ(hub_->CurrentSTATE.Value(), DSTATE::Normal) << "the human form ends with its button";
        }
        // Undoes what the row's setup may have changed; the deer's state is reset at the top of
        // the loop instead. The time scale goes back to 1 before the extra steps, so the next row
        // starts with running time and live input.
        SettingsGUIManager::instance = nullptr;
        if (zoneObj) engine::Destroy(zoneObj.Get());
        if (timelineObj) engine::Destroy(timelineObj.Get());
        treasure_.takes = false;
        era->_IsTravering = false;
        engine::Time::SetTimeScale(1);
        for (int i = 0; i < 8; ++i) t_.Step();  // past the input stop of any pause change
    }
}

TEST_F(Deer, NeckInBreadReachesTheNeckAndEndsTheBreadInNormalOnly) {
    DBread* bread = hub_->DBreadScript.Get();
    ASSERT_NE(bread, nullptr);
    EXPECT_TRUE(bread->BreadChangeStart());
    EXPECT_FALSE(bread->BreadChangeStart());  // already bread
    DMesh* mesh = hub_->DMeshScript.Get();
    // Turning into bread swaps the skin without a state change: the deer is still in Normal here,
    // yet its body is hidden.
    EXPECT_TRUE(mesh->BreadSMR->enabled());
    EXPECT_FALSE(mesh->NormalSMRSet[0]->enabled());
    // A state change keeps the bread and moves it to that body's anchor.
    hub_->CurrentSTATE.SetValueIfNotEqual(DSTATE::Ride);
    EXPECT_TRUE(mesh->BreadSMR->enabled());
    EXPECT_EQ(bread->bread->parent(), bread->BreadPositions[DSTATE::Ride].Get());
    Frame({"k"});  // riding: the neck press keeps the bread
    // The key has to go up, or the later k would be the same hold going on and not a new press.
    ReleaseAll({"k"});
    EXPECT_TRUE(bread->DeerIsBread);
    hub_->CurrentSTATE.SetValueIfNotEqual(DSTATE::Normal);
    Frame({"k"});
    EXPECT_FALSE(bread->DeerIsBread);
    EXPECT_TRUE(mesh->NormalSMRSet[0]->enabled());
    EXPECT_FALSE(mesh->BreadSMR->enabled());
}

TEST_F(Deer, JumpButtonLiftsTheBody) {
    // Without settling first, the height taken as ground could be that of a body still moving.
    t_.Step(20);  // settle on the ground
    engine::Transform* body = hub_->HeadControllerScript->transform();
    const float ground = body->position().y;
    Frame({"space"});
    // Keeps the highest point over the 20 frames, since the body may already be coming down when
    // they end.
    float top = ground;
    for (int i = 0; i < 20; ++i) {
        t_.Step();
        top = std::max(top, body->position().y);
    }
    // The jump is worth 0.25 × 7 = 1.75 m, so a limit of 1 m leaves room for the frame steps while
    // still ruling out a mere twitch.
    EXPECT_GT(top - ground, 1.0f);  // 0.25 m × 7
}

TEST_F(Deer, InputStopLastsATenthOfASecondAndDoesNotStack) {
    DInputManager::InputStopMoment();
    EXPECT_FALSE(router_->IsEnableInput);
    // The steps bring the stop to 0.04, 0.08 and 0.12 s, so input is still off after the second
    // and on again after the third. Had the call in between started a new stop at 0.04 s, it would
    // last until 0.14 s and the final check would fail.
    t_.Step(1, 0.04f);
    DInputManager::InputStopMoment();  // while stopped: no longer stop
    t_.Step(1, 0.04f);
    EXPECT_FALSE(router_->IsEnableInput);
    t_.Step(1, 0.04f);
    EXPECT_TRUE(router_->IsEnableInput);
}

TEST_F(Deer, PauseStopsInputForATenthOfASecondOfRealTime) {
    TimeScaleManager::ToZero();
    EXPECT_EQ(engine::Time::timeScale(), 0);
    EXPECT_FALSE(router_->IsEnableInput);
    // Two steps make 0.08 s and the third makes 0.12 s, past the tenth of a second. Counted in
    // game time, the stop would never end at time scale 0.
    t_.Step(2, 0.04f);  // game time stands still; the stop counts real time
    EXPECT_FALSE(router_->IsEnableInput);
    t_.Step(1, 0.04f);
    EXPECT_TRUE(router_->IsEnableInput);
    EXPECT_FALSE(t_.Logged("ないzero！！"));  // the deer's hub is there
    // Resuming stops input once more, and again three steps of 0.04 s outlast it.
    TimeScaleManager::ToOne();
    EXPECT_EQ(engine::Time::timeScale(), 1);
    EXPECT_FALSE(router_->IsEnableInput);
    t_.Step(3, 0.04f);
    EXPECT_TRUE(router_->IsEnableInput);
}

// The real city: a held forward key (W or the up arrow, both bound in input.json) runs the
// deer from its spawn point.
class DeerInCity : public ::testing::TestWithParam<const char*> {};

TEST_P(DeerInCity, RunsForwardUnderAHeldKey) {
    TestHost t;
    ASSERT_TRUE(t.StartSceneFile("City"));
    VorrelManager* hub = VorrelManager::Instance();
    ASSERT_NE(hub, nullptr);
    EXPECT_NE(hub->VorrelCamera.Get(), nullptr);
    EXPECT_NE(hub->VorrelPuppet.Get(), nullptr);
    EXPECT_EQ(hub->transform()->position().z, 0);  // the city's deer spawn point
    engine::Transform* body = hub->HeadControllerScript->transform();
    // Lets the deer settle before the start is measured, so movement from spawning does not count
    // as running.
    t.Step(30);
    const engine::Vector3 start = body->position();
    std::vector<std::string> errors;
    // A single press with no release keeps the key down through all 100 steps. The key's name
    // comes from the test parameter and goes straight into the JSON, so it must be a control name
    // the input script knows.
    auto events = engine::InputScript::Parse(
        engine::Json::parse("[{\"frame\": " + std::to_string(engine::Time::frameCount() + 1) +
                            ", \"device\": \"keyboard\", \"control\": \"" + GetParam() +
                            "\", \"value\": 1}]"),
        "walk", errors);
    t.host().GetModule<engine::InputModule>()->SetScript(std::move(events));
    t.Step(100, 0.02f);  // 2 s
    const engine::Vector3 end = body->position();
    // The run gear's 7 m/s for 2 s, less what its speed-up at 30 m/s² loses (7²/(2·30) m).
    const float expected = 7.0f * 2.0f - 7.0f * 7.0f / (2.0f * 30.0f);
    // Reaching 7 m/s at 30 m/s² takes about 0.23 s and costs 49/60, about 0.82 m, of the full 14
    // m. That leaves about 13.18 m, so a run of roughly 12.88 to 13.48 m passes.
    EXPECT_NEAR(end.z - start.z, expected, 0.3f);
    // Forward here is +z, so any real sideways drift would show up in x.
    EXPECT_NEAR(end.x - start.x, 0, 0.1f);
}

// Each key gets a run of its own with a freshly loaded city, so a broken binding shows up under
// that key alone.
INSTANTIATE_TEST_SUITE_P(ForwardKeys, DeerInCity, ::testing::Values("w", "up"));

}  // namespace
