// The real city and the real input path: tests/fixtures/police-chase.json. The police enemies
// of the street chase the deer on their graphs, push it and shoot at it; the deer walks into
// the officer's post and the officer sets off after it, firing; the civilians greet, dance
// and follow when asked through their mode entry.
// With ANTLER_SHOT_DIR set the run is drawn offscreen and a few frames are written there.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "TestHost.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/data/Resources.h"
#include "engine/input/InputModule.h"
#include "engine/kits/stategraph/StateGraph.h"
#include "engine/render/RenderModule.h"
#include "engine/save/SaveFile.h"
#include "engine/time/Time.h"
#include "framework/SaveKeyUtility.h"
#include "player/DStatus.h"
#include "player/VorrelManager.h"
#include "population/EnemyAgentController.h"
#include "population/EnemyController.h"
#include "population/EnemyGuns.h"
#include "population/Police.h"

namespace {

using engine::SceneObject;
using engine::Vector3;

engine::HostConfig Config(const char* shots) {
    engine::HostConfig c = TestHost::StartingOn("City");
    if (shots) c.renderBackend = 2;  // offscreen
    return c;
}

TEST(PoliceChaseInCity, PoliceChaseAndHitTheDeerTheOfficerFiresAndCiviliansFollowTheirModes) {
    const char* shots = std::getenv("ANTLER_SHOT_DIR");
    TestHost t(Config(shots));
    // A returning player: the first-play cut-scene would hold the city still for its first
    // frames while the scripted walk runs on, and put the deer in the traffic's way elsewhere.
    engine::SaveFile::Save(SaveKeyUtility::FirstPlay, false);
    ASSERT_TRUE(t.StartFromBuildList());
    const engine::Json* script = engine::Resources::LoadJson("police-chase.json");
    ASSERT_NE(script, nullptr);
    std::vector<std::string> errors;
    t.host().GetModule<engine::InputModule>()->SetScript(
        engine::InputScript::Parse(*script, "police-chase", errors));
    ASSERT_TRUE(errors.empty());
    auto capture = [&](const std::string& name) {
        if (shots) engine::ScreenCapture::CaptureScreenshot(std::string(shots) + "/" + name + ".png");
    };
    std::set<std::string> visited;  // states the far police enemy went through
    SceneObject* far = nullptr;
    auto until = [&](uint64_t frame) {
        while (engine::Time::frameCount() < frame) {
            t.Step();
            if (far) visited.insert(far->GetComponent<engine::StateGraph>()->currentState());
        }
    };

    until(2);
    far = SceneObject::Find("Patrol Police");
    ASSERT_NE(far, nullptr);
    Police* officer = SceneObject::Find("Police Officer")->GetComponent<Police>();
    ASSERT_NE(officer, nullptr);
    DStatus* deer = VorrelManager::Instance()->DStatusScript.Get();
    ASSERT_NE(deer, nullptr);
    const float hp = deer->DeerHP;
    const float startGap = Vector3::Distance(far->transform()->position(), VorrelManager::DPosition());

    float nearest = startGap;
    bool officerFired = false;
    for (uint64_t f = 90; f <= 1100; f += 10) {
        until(f);
        nearest =
            std::min(nearest, Vector3::Distance(far->transform()->position(), VorrelManager::DPosition()));
        for (auto& g : officer->guns) officerFired |= g && g->isFire;
        if (f == 150 || f == 900) capture("police-chase-" + std::to_string(f));
    }
    EXPECT_LT(nearest, 2.5f);  // came up to the deer from more than 30 away
    for (const char* s : {"Chase", "Attack", "Shoot"}) EXPECT_TRUE(visited.count(s)) << s;
    EXPECT_LT(deer->DeerHP, hp);
    EXPECT_EQ(officer->state, Police::State::Attack);  // the deer walked into its post
    EXPECT_TRUE(officerFired);

    // The civilians' mode entry, as the deer's civilian sensor calls it.
    SceneObject* greeter = SceneObject::Find("Civil");
    SceneObject* follower = SceneObject::Find("Civil 2");
    ASSERT_TRUE(greeter && follower);
    auto state = [](SceneObject* o) { return o->GetComponent<engine::StateGraph>()->currentState(); };
    greeter->GetComponent<EnemyController>()->ModeChange(AgentMode::Greet);
    EXPECT_EQ(state(greeter), "Greet");
    follower->GetComponent<EnemyController>()->ModeChange(AgentMode::Follow);
    EXPECT_EQ(state(follower), "Follow");
    EXPECT_TRUE(follower->GetComponent<EnemyAgentController>()->IsFriend());
    const Vector3 from = follower->transform()->position();
    until(engine::Time::frameCount() + 30);
    greeter->GetComponent<EnemyController>()->ModeChange(AgentMode::Dance);
    EXPECT_EQ(state(greeter), "Dance");
    EXPECT_TRUE(greeter->transform()->Find("Dance Spin/Notes")->owner()->activeSelf());
    until(engine::Time::frameCount() + 100);
    capture("police-chase-civilians");
    until(engine::Time::frameCount() + 100);
    // On its way after the deer (which traffic may have knocked about meanwhile).
    EXPECT_GT(Vector3::Distance(follower->transform()->position(), from), 2.f);
    EXPECT_EQ(state(follower), "Follow");
    EXPECT_NE(state(greeter), "Dance");  // danced for a while, then settled
}

}  // namespace
