// The real city and the real input path: tests/fixtures/break-and-burn.json walks the deer up
// the main street, turns it left and kicks the box by the roadside twice with its hind legs: it
// breaks into pieces. The deer's shots are then sent at the props up the street as its guns
// send them. The boxes, a lamp and a vending machine break into pieces with their explosions
// (medium for the light props, large for the tough machine) and sound; the thrill they add
// moves the clock to level D's 11:00. At 11:30 the clock starts its fire accident: a fire building burns, and
// the fire fighter walks to it on the navigation mesh, sprays it until it goes out and walks home to wait.
// With ANTLER_SHOT_DIR set the run is drawn offscreen and a few frames are written there.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "TestHost.h"
#include "audio/SoundManager.h"
#include "engine/core/SceneObject.h"
#include "engine/data/Resources.h"
#include "engine/input/InputModule.h"
#include "engine/kits/shatter/Shatter.h"
#include "engine/physics/Collider.h"
#include "engine/render/RenderModule.h"
#include "engine/time/Time.h"
#include "flow/TimeManager.h"
#include "player/VorrelManager.h"
#include "player/equipment/ItemDropManager.h"
#include "world/EffectManager.h"
#include "world/FireFighter.h"
#include "world/FireManager.h"
#include "world/ObjectHasHealthBar.h"
#include "world/ProjectileManager.h"

namespace {

using engine::SceneObject;
using engine::Vector3;

std::vector<SceneObject*> Effects(const char* name) {
    std::vector<SceneObject*> out;
    for (const auto& child : EffectManager::Instance()->owner()->children())
        if (child->name() == name) out.push_back(child.get());
    return out;
}

// True when an effect named `name` shows that was not among `before`.
bool NewEffect(const char* name, const std::vector<engine::Ref<SceneObject>>& before) {
    for (SceneObject* e : Effects(name)) {
        bool old = false;
        for (const auto& b : before) old = old || b.Get() == e;
        if (!old) return true;
    }
    return false;
}

TEST(BreakAndBurnInCity, ShotPropsShatterWithTheirExplosionsAndAFireBurnsUntilTheFighterPutsItOut) {
    const char* shots = std::getenv("ANTLER_SHOT_DIR");
    TestHost t(TestHost::StartingOn("City", shots));
    ASSERT_TRUE(t.StartFromBuildList());
    ASSERT_TRUE(t.PlayInputScript("break-and-burn"));
    auto capture = [&](const std::string& name) {
        if (shots) engine::ScreenCapture::CaptureScreenshot(std::string(shots) + "/" + name + ".png");
    };
    EXPECT_FALSE(t.Logged("unresolved reference"));  // the props', wheels' and fires' links hold
    ASSERT_NE(EffectManager::Instance(), nullptr);
    SoundManager* sound = SoundManager::Instance();
    ASSERT_NE(sound, nullptr);
    ASSERT_NE(sound->pool_OneShot.Get(), nullptr);
    while (engine::Time::frameCount() < 120) t.Step();
    capture("props");
    // A broken prop may drop a chest, which would then stand in the line of fire of the next.
    ASSERT_NE(ItemDropManager::Instance(), nullptr);
    engine::DestroyImmediate(ItemDropManager::Instance());
    ASSERT_EQ(ItemDropManager::Instance(), nullptr);

    // The kick: two hoof hits of 5 break the box (HP 10) behind the deer.
    SceneObject* roadside = SceneObject::Find("Roadside Box");
    ASSERT_NE(roadside, nullptr);
    engine::Ref<SceneObject> kicked(roadside);
    std::vector<engine::Ref<SceneObject>> beforeKick;
    for (SceneObject* e : Effects("Explosion_M")) beforeKick.emplace_back(e);
    while (engine::Time::frameCount() < 180) t.Step();
    ASSERT_TRUE(kicked);
    EXPECT_FLOAT_EQ(roadside->GetComponent<ObjectHasHealthBar>()->HP, 5);
    while (engine::Time::frameCount() < 240) t.Step();
    EXPECT_FALSE(kicked) << "the second kick breaks it";
    EXPECT_TRUE(NewEffect("Explosion_M", beforeKick));
    EXPECT_GT(engine::Shatterer::Instance().LivePieceCount(), 0);
    capture("kicked");

    // Shots at each prop from beside the deer, until it breaks.
    struct Target {
        const char* name;
        const char* explosion;
    };
    const Target targets[] = {{"Box 1", "Explosion_M"},
                              {"Box 2", "Explosion_M"},
                              {"Box 5", "Explosion_M"},
                              {"Street Lamp 2", "Explosion_M"},
                              {"Vending Machine 1", "Explosion_L"}};  // durability 2
    const int oneShots = sound->pool_OneShot->oneShotCount();
    int pieces = 0;
    for (const auto& [name, explosion] : targets) {
        std::vector<engine::Ref<SceneObject>> before;
        for (SceneObject* e : Effects(explosion)) before.emplace_back(e);
        SceneObject* prop = SceneObject::Find(name);
        ASSERT_NE(prop, nullptr) << name;
        auto* destructible = prop->GetComponent<ObjectHasHealthBar>();
        ASSERT_NE(destructible, nullptr) << name;
        engine::Ref<SceneObject> alive(prop);
        engine::Ref<ObjectHasHealthBar> whole(destructible);
        bool broke = false;
        const Vector3 to = prop->GetComponent<engine::Collider>()->bounds().center;
        const Vector3 from = VorrelManager::DPosition() + Vector3{0, 1.2f, 0};
        for (int i = 0; i < 30 && !broke; ++i) {
            ProjectileManager::AddProjectile(DAttackType::Shot1, GunType::Shot1, from, to);
            for (int f = 0; f < 8 && !broke; ++f) {
                t.Step();
                broke = !whole || whole->hasBreak;
            }
        }
        EXPECT_TRUE(broke) << name;
        EXPECT_TRUE(NewEffect(explosion, before)) << name;
        t.Step();
        EXPECT_FALSE(alive) << name << " is replaced by its pieces";
        if (std::string(name) == "Box 1") capture("box-breaks");
        pieces = engine::Shatterer::Instance().LivePieceCount();
    }
    EXPECT_GE(pieces, 20);
    EXPECT_GT(sound->pool_OneShot->oneShotCount(), oneShots);
    t.Step(4);
    capture("pieces");
    t.Step(300);  // the pieces fade and go
    EXPECT_EQ(engine::Shatterer::Instance().LivePieceCount(), 0);

    // The wave that level D sends would end the run before 11:30: the deer takes no damage.
    VorrelManager::Instance()->IsNoDamage = true;

    // The clock's fire accident: nothing burns before 11:30, then one fire building does.
    FireManager* fires = FireManager::Instance();
    ASSERT_NE(fires, nullptr);
    FireFighter* fighter = fires->fireFighter.Get();
    ASSERT_NE(fighter, nullptr);
    EXPECT_TRUE(fires->Fires().empty());
    EXPECT_EQ(TimeManager::Hour(), 11);
    while (fires->Fires().empty() && engine::Time::frameCount() < 4000) {
        ASSERT_LE(TimeManager::Hour() * 60 + TimeManager::Minute(), 11 * 60 + 30);
        t.Step();
    }
    ASSERT_EQ(fires->Fires().size(), 1u);
    EXPECT_EQ(TimeManager::Hour(), 11);
    EXPECT_EQ(TimeManager::Minute(), 30);
    EXPECT_TRUE(t.Logged("Fire Accident"));
    engine::Ref<Fire> fire(fires->Fires().front().Get());
    const engine::Transform* burning = fire->transform()->parent();
    ASSERT_NE(burning, nullptr);
    EXPECT_NE(burning->owner()->GetComponent<FireBuilding>(), nullptr) << "it burns on a fire building";
    t.Step();
    EXPECT_EQ(fighter->state, FireFighter::State::Attack);
    capture("fire");
    const Vector3 home = fighter->initialPosition;
    float walked = 0;  // farthest from home, on the navigation mesh toward the fire
    bool sprayed = false;
    for (int i = 0; i < 1800 && fire; ++i) {
        t.Step();
        walked = std::max(walked, Vector3::Distance(fighter->transform()->position(), home));
        if (!sprayed && fighter->water->isPlaying()) {
            sprayed = true;
            capture("spraying");
        }
    }
    EXPECT_TRUE(sprayed);
    EXPECT_FALSE(fire) << "the fire is out";
    EXPECT_TRUE(fires->Fires().empty());
    EXPECT_GT(walked, 1.0f);
    for (int i = 0; i < 1800 && fighter->state != FireFighter::State::Wait; ++i) t.Step();
    EXPECT_EQ(fighter->state, FireFighter::State::Wait) << "walked home";
    EXPECT_LT(Vector3::Distance(fighter->transform()->position(), home), 2.5f);
    EXPECT_FALSE(fighter->water->isPlaying());
    capture("fire-out");
    t.Step();
}

// The wrecks parked along the main street are props too: tough ones (durability 2) that break
// with the large explosion into pieces, as the damage router's hits would break them.
TEST(BreakAndBurnInCity, TheParkedCarPropsBreakWithTheLargeExplosionIntoPieces) {
    TestHost t(TestHost::StartingOn("City"));
    ASSERT_TRUE(t.StartFromBuildList());
    t.Step(5);
    ASSERT_NE(EffectManager::Instance(), nullptr);
    for (const char* name : {"Parked Car Prop 1", "Parked Car Prop 2"}) {
        SceneObject* prop = SceneObject::Find(name);
        ASSERT_NE(prop, nullptr) << name;
        auto* destructible = prop->GetComponent<ObjectHasHealthBar>();
        ASSERT_NE(destructible, nullptr) << name;
        EXPECT_FLOAT_EQ(destructible->Durability, 2) << name;
        std::vector<engine::Ref<SceneObject>> before;
        for (SceneObject* e : Effects("Explosion_L")) before.emplace_back(e);
        const int pieces = engine::Shatterer::Instance().LivePieceCount();
        engine::Ref<SceneObject> alive(prop);
        destructible->GetDamage(100);  // halved by its durability: 50 of its 80
        EXPECT_FALSE(destructible->hasBreak) << name;
        destructible->GetDamage(100);
        EXPECT_TRUE(destructible->hasBreak) << name;
        t.Step();
        EXPECT_TRUE(NewEffect("Explosion_L", before)) << name;
        EXPECT_FALSE(alive) << name << " is replaced by its pieces";
        EXPECT_GT(engine::Shatterer::Instance().LivePieceCount(), pieces) << name;
    }
}

}  // namespace
