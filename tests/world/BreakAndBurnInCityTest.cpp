// The real city and the real input path: tests/fixtures/break-and-burn.json walks the deer up
// the main street; the deer's shots are then sent at the props beside it as its guns send them.
// The boxes, a lamp and a vending machine break into pieces with their explosions (medium for
// the light props, large for the tough machine) and sound. A building of the fire manager then
// starts burning (as a scene event would start it); its fire grows, and the fire fighter
// standing near it sprays it until it goes out and goes back to waiting.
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
    engine::HostConfig c = TestHost::StartingOn("City");
    if (shots) c.renderBackend = 2;  // offscreen
    TestHost t(c);
    ASSERT_TRUE(t.StartFromBuildList());
    const engine::Json* script = engine::Resources::LoadJson("break-and-burn.json");
    ASSERT_NE(script, nullptr);
    std::vector<std::string> errors;
    t.host().GetModule<engine::InputModule>()->SetScript(
        engine::InputScript::Parse(*script, "break-and-burn", errors));
    ASSERT_TRUE(errors.empty());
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

    // A fire at the building beside the fighter: it burns, the fighter sprays it out.
    FireManager* fires = FireManager::Instance();
    ASSERT_NE(fires, nullptr);
    FireFighter* fighter = fires->fireFighter.Get();
    ASSERT_NE(fighter, nullptr);
    SceneObject* building = SceneObject::Find("Fire Building A");
    ASSERT_NE(building, nullptr);
    building->GetComponent<FireBuilding>()->StartFire();
    t.Step();
    ASSERT_EQ(fires->Fires().size(), 1u);
    engine::Ref<Fire> fire(fires->Fires().front().Get());
    t.Step();
    EXPECT_EQ(fighter->state, FireFighter::State::Attack);
    EXPECT_TRUE(fighter->water->isPlaying());
    capture("fire");
    const Vector3 home = fighter->initialPosition;
    float walked = 0;  // farthest from home, on the navigation mesh toward the fire
    for (int i = 0; i < 240 && fire; ++i) {
        t.Step();
        walked = std::max(walked, Vector3::Distance(fighter->transform()->position(), home));
        if (i == 20) capture("spraying");
    }
    EXPECT_FALSE(fire) << "the fire is out";
    EXPECT_TRUE(fires->Fires().empty());
    EXPECT_GT(walked, 1.0f);
    for (int i = 0; i < 600 && fighter->state != FireFighter::State::Wait; ++i) t.Step();
    EXPECT_EQ(fighter->state, FireFighter::State::Wait) << "walked home";
    EXPECT_LT(Vector3::Distance(fighter->transform()->position(), home), 2.5f);
    EXPECT_FALSE(fighter->water->isPlaying());
    capture("fire-out");
    t.Step();
}

}  // namespace
