// The real city and the real input path: tests/fixtures/police-chase.json. As a human the
// deer greets a civilian, makes it dance and takes it along as a friend, all by the arrow
// keys; then as the deer it walks into the officer's post (the officer sets off after it,
// firing) and waits short of the street, out of the traffic's way, where the police enemies of
// the street come after it on their graphs, push it and shoot at it. It waits on open pavement,
// within the far patrol's 30 m and clear of the human-form steps: beside the steps the police
// and the friend that follows the deer would queue on them, one blocking the other.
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

TEST(PoliceChaseInCity, PoliceChaseAndHitTheDeerTheOfficerFiresAndCiviliansFollowTheirModes) {
    const char* shots = std::getenv("ANTLER_SHOT_DIR");
    TestHost t(TestHost::StartingOn("City", shots));
    // A returning player: the first-play cut-scene would hold the city still for its first
    // frames while the scripted walk runs on, and put the deer in the traffic's way elsewhere.
    engine::SaveFile::Save(SaveKeyUtility::FirstPlay, false);
    ASSERT_TRUE(t.StartFromBuildList());
    ASSERT_TRUE(t.PlayInputScript("police-chase"));
    auto capture = [&](const std::string& name) {
        if (shots) engine::ScreenCapture::CaptureScreenshot(std::string(shots) + "/" + name + ".png");
    };
    std::set<std::string> visited, civilVisited;  // states the far police enemy and the civilian went through
    SceneObject* far = nullptr;
    SceneObject* civil = nullptr;
    auto state = [](SceneObject* o) { return o->GetComponent<engine::StateGraph>()->currentState(); };
    auto until = [&](uint64_t frame) {
        while (engine::Time::frameCount() < frame) {
            t.Step();
            if (far) visited.insert(state(far));
            if (civil) civilVisited.insert(state(civil));
        }
    };

    until(2);
    far = SceneObject::Find("Patrol Police");
    civil = SceneObject::Find("Civil");
    ASSERT_TRUE(far && civil);
    Police* officer = SceneObject::Find("Police Officer")->GetComponent<Police>();
    ASSERT_NE(officer, nullptr);
    DStatus* deer = VorrelManager::Instance()->DStatusScript.Get();
    ASSERT_NE(deer, nullptr);
    const float hp = deer->DeerHP;
    const float startGap = Vector3::Distance(far->transform()->position(), VorrelManager::DPosition());
    const Vector3 civilFrom = civil->transform()->position();

    // Left greets, right dances, up takes the civilian along.
    until(200);
    capture("police-chase-greet");
    until(300);
    for (const char* s : {"Greet", "Dance", "Follow"}) EXPECT_TRUE(civilVisited.count(s)) << s;
    EXPECT_EQ(state(civil), "Follow");
    EXPECT_TRUE(civil->GetComponent<EnemyAgentController>()->IsFriend());
    EXPECT_EQ(state(SceneObject::Find("Civil 2")), "Idle");  // not asked

    float nearest = startGap;
    bool officerFired = false;
    float deepest = -100;  // how far the deer ever got into the street's traffic lane (z 7 and up)
    for (uint64_t f = 310; f <= 2100; f += 10) {
        until(f);
        nearest =
            std::min(nearest, Vector3::Distance(far->transform()->position(), VorrelManager::DPosition()));
        for (auto& g : officer->guns) officerFired |= g && g->isFire;
        deepest = std::max(deepest, VorrelManager::DPosition().z - 7.f);
        if (f == 600 || f == 1800) capture("police-chase-" + std::to_string(f));
    }
    EXPECT_GT(startGap, 30.f);
    EXPECT_LT(nearest, 2.5f);  // came up to the deer from more than 30 away
    for (const char* s : {"Chase", "Attack", "Shoot"}) EXPECT_TRUE(visited.count(s)) << s;
    EXPECT_LT(deer->DeerHP, hp);
    EXPECT_EQ(officer->state, Police::State::Attack);  // the deer walked into its post
    EXPECT_TRUE(officerFired);
    EXPECT_LT(deepest, 0.f);  // kept out of the traffic
    // The friend came along after the deer.
    EXPECT_EQ(state(civil), "Follow");
    EXPECT_GT(Vector3::Distance(civil->transform()->position(), civilFrom), 5.f);
}

}  // namespace
