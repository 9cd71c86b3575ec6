// The real city with tests/fixtures/residents.json: every kind of resident stands in it on its
// ragdoll; the walkers go round their way points on the pavements, crossing the streets only by
// the crossing links (the penguin over the main street), the
// rabbit finds its carrot and bites
// it, the panda runs to its greens with its Food icon, the deer drives the car beside the start
// into a resident on a crossing and knocks it limp, and a burning building's trapped resident suffers until
// it is carried away. With ANTLER_SHOT_DIR set the run is drawn offscreen and a few frames are written there.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "TestHost.h"
#include "engine/core/SceneObject.h"
#include "engine/data/Resources.h"
#include "engine/input/InputModule.h"
#include "engine/kits/puppet/PuppetBalance.h"
#include "engine/kits/puppet/PuppetMaster.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/RenderModule.h"
#include "engine/time/Time.h"
#include "population/Feed.h"
#include "population/FireVictim.h"
#include "population/NPCAIBase.h"
#include "population/NPCAIControl.h"
#include "population/NPCRoot.h"
#include "population/PopularRatingManager.h"
#include "world/FireManager.h"

namespace {

using engine::SceneObject;
using engine::Vector3;

constexpr int kStreet = 3;  // the City's streets' navigation area

int AreaAt(Vector3 at) {
    return engine::NavMesh::AreaAt(at, 0.5f);
}

// One walker on its way points: whether it keeps off the streets but for its link crossings.
struct Walk {
    NPCAIControl* brain = nullptr;
    bool onLink = false;
    Vector3 last, linkFrom;  // where it was the frame before; where it stepped onto its link
};

TEST(ResidentsInCity, ResidentsWalkEatAreKnockedAndBurnUntilCarriedAway) {
    const char* shots = std::getenv("ANTLER_SHOT_DIR");
    TestHost t(TestHost::StartingOn("City", shots));
    ASSERT_TRUE(t.StartFromBuildList());
    ASSERT_TRUE(t.PlayInputScript("residents"));
    auto capture = [&](const std::string& name) {
        if (shots) engine::ScreenCapture::CaptureScreenshot(std::string(shots) + "/" + name + ".png");
    };
    EXPECT_FALSE(t.Logged("unresolved reference"));
    t.Step(2);

    std::set<NPCType> kinds;
    for (NPCRoot* r : engine::FindObjectsOfType<NPCRoot>(true)) kinds.insert(r->npcType);
    EXPECT_EQ(kinds.size(), 7u);  // every kind

    SceneObject* walker = SceneObject::Find("Resident Walker");
    SceneObject* rabbit = SceneObject::Find("Resident Rabbit");
    SceneObject* panda = SceneObject::Find("Resident Panda");
    ASSERT_TRUE(walker && rabbit && panda);
    Feed* carrot = SceneObject::Find("Rabbit Carrot")->GetComponent<Feed>();
    Feed* greens = SceneObject::Find("Panda Greens")->GetComponent<Feed>();
    engine::Ref<Feed> carrotAlive(carrot), greensAlive(greens);

    SceneObject* penguin = SceneObject::Find("Resident Penguin");
    ASSERT_NE(penguin, nullptr);
    // The deer gets into the car beside the start and drives up the main street into the
    // resident crossing the street just ahead: a hard knock from the car's body throws it off
    // balance (limp), costs it impulse / 1000 of its life and sparks.
    NPCRoot* crosser = SceneObject::Find("Resident Crosser")->GetComponent<NPCRoot>();
    float carKnock = 0;
    bool limp = false;
    crosser->PuppetBalance()->onCollisionImpulse.Subscribe(
        [&](const engine::MuscleCollision& m, float impulse) {
            if (m.collision && m.collision->gameObject &&
                m.collision->gameObject->name().rfind("Drivable", 0) == 0)
                carKnock = std::max(carKnock, impulse);
        });
    bool shot = false;
    float penguinEast = -100;
    std::vector<Walk> walks;
    for (NPCAIControl* b : engine::FindObjectsOfType<NPCAIControl>()) {
        walks.emplace_back();
        walks.back().brain = b;
    }
    ASSERT_GE(walks.size(), 5u);
    std::vector<std::string> onStreet;   // a walker on a street off its link: name and frame
    std::vector<std::string> crossings;  // pavement to pavement over a street, by a link
    while (engine::Time::frameCount() < 900) {
        t.Step();
        for (Walk& w : walks) {
            const std::string& name = w.brain->owner()->name();
            const bool onLink = w.brain->Agent()->isOnOffMeshLink();  // the agent's traversal flag
            const Vector3 at = w.brain->transform()->position();
            if (onLink && !w.onLink) w.linkFrom = w.last;
            if (!onLink && w.onLink && AreaAt(w.linkFrom) != kStreet && AreaAt(at) != kStreet &&
                AreaAt((w.linkFrom + at) * 0.5f) == kStreet)
                crossings.push_back(name);
            const bool walking = w.brain->nPCRoot->PuppetBalance()->state() == engine::BalanceState::Balanced;
            if (!onLink && walking && AreaAt(at) == kStreet)
                onStreet.push_back(name + " " + std::to_string(engine::Time::frameCount()));
            w.onLink = onLink;
            w.last = at;
        }
        if (carKnock > 0 && !limp && crosser->PuppetBalance()->state() == engine::BalanceState::Unpinned) {
            limp = true;
            t.Step(20);
            capture("residents-knock");
        }
        penguinEast = std::max(penguinEast, penguin->transform()->position().x);
        // The person crossing ahead of the car, half over the street.
        const float cx = crosser->transform()->position().x;
        if (!shot && cx > -4.5f && cx < -3.5f) {
            capture("residents-cross");
            shot = true;
        }
    }
    EXPECT_TRUE(limp);
    EXPECT_GT(penguinEast, 5.0f);  // the penguin got over the main street
    EXPECT_NE(std::find(crossings.begin(), crossings.end(), "Resident Penguin"), crossings.end());
    EXPECT_GE(crossings.size(), 3u);  // the penguin, the walker and the crosser, at least
    EXPECT_TRUE(onStreet.empty()) << onStreet.size() << " walker frames on a street, first " << onStreet[0];
    capture("residents-eat");
    EXPECT_TRUE(t.Logged("Resident Rabbit : Find Feed"));
    EXPECT_TRUE(t.Logged("Resident Panda:ChaseFeed"));
    EXPECT_TRUE(!carrotAlive || carrot->EatCount < 3);
    EXPECT_TRUE(!greensAlive || greens->EatCount < 3);

    // The car's knock (checked in the walk above): the crosser lost its balance and life.
    EXPECT_GE(carKnock, 100.0f);
    EXPECT_LT(crosser->life, 100.0f);
    EXPECT_LE(crosser->life, 100 - carKnock / 1000 + 1e-3f);  // the hardest knock's share at least
    EXPECT_GT(crosser->life, 95.0f);

    // Building A burns: its trapped resident suffers every 3 s until carried away.
    SceneObject* house = SceneObject::Find("Fire Building A");
    ASSERT_NE(house, nullptr);
    auto* building = house->GetComponent<FireBuilding>();
    ASSERT_FALSE(building->victims.empty());
    FireVictim* victim = building->victims[0].Get();
    ASSERT_NE(victim, nullptr);
    building->StartFire();
    t.Step(3 * 60 + 10);
    NPCRoot* trapped = victim->GetComponent<NPCRoot>();
    ASSERT_NE(trapped, nullptr);
    // One suffering tick (and the flames, once they reach it).
    EXPECT_LE(trapped->life, 90);
    EXPECT_GT(trapped->life, 80);
    EXPECT_EQ(PopularRatingManager::Instance()->Rating(NPCType::Human), 10);
    capture("residents-fire");
    // Carried across to the far pavement (clear of the props and the traffic lanes: put inside a
    // prop or in a car's way, its body takes hard knocks that have nothing to do with the fire).
    victim->transform()->SetPosition({9, 0, 20});
    const float carried = trapped->life;
    t.Step(10 * 60);
    EXPECT_TRUE(victim->isRescued);
    EXPECT_EQ(PopularRatingManager::Instance()->Rating(NPCType::Human), 10);  // no more suffering ticks
    // Out of the fire it no longer burns; what it still loses is the odd knock of its body
    // against what it was put down by.
    EXPECT_GT(trapped->life, carried - 2);
}

}  // namespace
