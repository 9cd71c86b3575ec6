// Homing rockets as particles: the steering's speed cap, flying straight without a target,
// the ground ray that counts for nothing, and unguided flight after the first real hit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "TestHost.h"
#include "engine/core/Layers.h"
#include "engine/core/SceneObject.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/physics/Collider.h"
#include "player/DamageManager.h"
#include "world/EffectManager.h"
#include "world/HomingMissile.h"

namespace {

using engine::SceneObject;
using engine::Vector3;

// Stands in as the scene's effect manager and notes what would be played and where, so a hit can
// be checked by its effect without showing one.
struct RecEffects : EffectManager {
    std::vector<std::pair<EffectType, Vector3>> played;
    void EffectPlay(EffectType type, Vector3 point) override { played.emplace_back(type, point); }
};

TEST(HomingSteer, NeverReturnsASpeedAboveTheCap) {
    struct Case {
        Vector3 v, toT;
        float dt;
    };
    // Covers speeds just under and well over the cap, a target straight behind, a speed near zero
    // and a long frame of 0.1 s.
    const Case cases[] = {
        {{0, 0, 20}, {0, 0, 30}, 1 / 60.0f},   {{0, 0, 49}, {30, 0, 0}, 1 / 60.0f},
        {{0, 0, 80}, {0, 5, 5}, 1 / 30.0f},    {{10, 0, 0}, {-200, 0, 0}, 0.1f},
        {{0, 0, 1}, {0, 0, -1000}, 1 / 60.0f}, {{0, 0, 0.001f}, {500, 500, 0}, 1 / 60.0f},
    };
    for (const Case& c : cases) {
        // Four times the squared distance; the small addition keeps it above zero even for a
        // target at no distance.
        const float S = c.toT.SqrMagnitude() * 4 + 0.001f;
        EXPECT_LE(HomingSteer(c.v, c.toT, S, 10, 50, 1, c.dt).Magnitude(), 50.0f + 1e-3f);
    }
    // With homingDelay 1 the turn is complete at frame times of 0.01 s and longer.
    const Vector3 v{0, 0, 10};
    const Vector3 toT{10, 0, 0};
    // The cap of 1e9 keeps the speed limit out of this check, so the result shows the turn alone.
    const Vector3 turned = HomingSteer(v, toT, 400, 10, 1e9f, 1, 0.02f);
    // The squared distance is 100, so the factor is 400 * 0.75 * 1.001 = 300.3. The wanted change
    // is then 10 * (10 * 0.01 * 300.3), about 3003 along x. It uses 0.01 although the frame time
    // passed is 0.02, because longer frames add no further turn.
    const float k = 400 * std::fabs((400 - 100) / 400.0f) * (0 + 1.001f);
    const Vector3 wanted = v + toT * (10 * 0.01f * k);
    EXPECT_NEAR((turned - wanted).Magnitude(), 0, 1e-2f * wanted.Magnitude());
}

// A pod at the origin launches along +z, with its effects going to the recorder. Automatic
// emission is off, so the particles a test sees come from its own Emit or Fire.
class Rockets : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(t_.Start(R"J({"objects": [
            { "template": "Prefabs/ManagerContainer (DontDestroy)", "name": "ManagerContainer" } ]})J"));
        fx_ = SceneObject::Create("Effects")->AddComponent<RecEffects>();
        SceneObject* pod = SceneObject::Create("Pod");
        system_ = pod->AddComponent<engine::ParticleSystem>();
        system_->playOnAwake = false;
        system_->rateOverTime = 0;
        system_->coneAngle = 0;
        system_->startSpeed = 20;
        // Outlasts the longest flight here, 75 frames, so a particle that disappears did not
        // simply expire.
        system_->startLifetime = 10;
        // In world space particle positions and velocities can be compared directly with the
        // boxes' places.
        system_->simulationSpace = engine::ParticleSimulationSpace::World;
        launcher_ = pod->AddComponent<HomingMissile>();
        t_.Step();
    }
    engine::Collider* Box(const std::string& name, Vector3 pos, Vector3 size, const char* layer = nullptr) {
        SceneObject* o = SceneObject::Create(name);
        o->transform()->SetPosition(pos);
        if (layer) o->SetLayer(engine::Layers::NameToLayer(layer));
        auto* box = o->AddComponent<engine::BoxCollider>();
        box->SetSize(size);
        return box;
    }
    // Uses EXPECT because ASSERT cannot be used in a function that returns a value. With no
    // particle alive the test is marked failed and a default particle comes back.
    engine::Particle Rocket() {
        engine::Particle p;
        EXPECT_EQ(system_->GetParticles(&p, 1), 1);
        return p;
    }
    TestHost t_;
    RecEffects* fx_ = nullptr;
    engine::ParticleSystem* system_ = nullptr;
    HomingMissile* launcher_ = nullptr;
};

TEST_F(Rockets, WithoutATargetARocketFliesStraight) {
    system_->Emit(1);
    t_.Step(30);
    const engine::Particle p = Rocket();
    EXPECT_NEAR((p.velocity - Vector3{0, 0, 20}).Magnitude(), 0, 1e-4f);
    // Half a second at speed 20 is 10 units; the tolerance is about a frame and a half of flight.
    EXPECT_NEAR(p.position.z, 10, 0.5f);
}

TEST_F(Rockets, ARocketTurnsTowardsItsTargetNeverFasterThanFifty) {
    launcher_->Fire(Box("Target", {20, 0, 20}, {1, 1, 1}));
    EXPECT_EQ(system_->particleCount(), 1);
    float fastest = 0;
    bool turned = false;
    for (int i = 0; i < 40 && launcher_->target; ++i) {
        t_.Step();
        // The particle may end during the loop, and reading it then would fail the expectation
        // inside Rocket.
        if (system_->particleCount() == 0) break;
        const engine::Particle p = Rocket();
        fastest = std::max(fastest, p.velocity.Magnitude());
        // It is launched along z with no sideways speed, so any real speed along x comes from the
        // steering.
        turned |= p.velocity.x > 1;
    }
    EXPECT_TRUE(turned);
    EXPECT_LE(fastest, 50.0f + 1e-3f);
}

TEST_F(Rockets, TheGroundCountsForNothingAndTheFirstOtherHitEndsTheSteering) {
    // The ground is in the rockets' mask here, so only its layer keeps it from counting.
    launcher_->projectileData.HitLayerMask |= engine::LayerMask::Of(engine::Layers::NameToLayer("Ground"));
    Box("Ground", {0, 0, 3}, {10, 10, 1}, "Ground");
    engine::Collider* target = Box("Target", {0, 0, 40}, {2, 2, 2});
    launcher_->Fire(target);
    // Even at the launch speed 15 frames cover 5 units, beyond the slab's far face at 3.5.
    t_.Step(15);  // through the ground slab
    EXPECT_EQ(launcher_->target.Get(), target);
    EXPECT_TRUE(fx_->played.empty());
    // The target's near face is at 39. At speed 20 all 75 frames would cover only 25 units, so
    // reaching it also depends on the steering speeding the rocket up.
    t_.Step(60);
    EXPECT_EQ(launcher_->target.Get(), nullptr);
    ASSERT_EQ(fx_->played.size(), 1u);  // the box takes no damage: the router's own effect
    EXPECT_EQ(fx_->played[0].first, DamageManager::AttackRow(DAttackType::Rocketpods)->effectType);
    // The rocket is not removed.
    EXPECT_EQ(system_->particleCount(), 1);
}

TEST_F(Rockets, ParticleShotsKeepHomingAfterAHitAndSayWhenTheyHit) {
    SceneObject* shots = SceneObject::Create("Shots");
    auto* ps = shots->AddComponent<engine::ParticleSystem>();
    ps->playOnAwake = false;
    ps->coneAngle = 0;
    ps->startSpeed = 20;
    ps->startLifetime = 10;
    ps->simulationSpace = engine::ParticleSimulationSpace::World;
    auto* homing = shots->AddComponent<particleHoming>();
    SceneObject* aim = SceneObject::Create("Aim");
    aim->transform()->SetPosition({0, 0, 12});
    Box("Block", {0, 0, 10}, {2, 2, 1});
    homing->target = aim->transform();
    t_.Step();
    ps->Emit(1);
    // The block's near face is at 9.5 and 40 frames at speed 20 make about 13 units, so the shot
    // meets the block on its way to the aim point.
    t_.Step(40);
    EXPECT_TRUE(t_.Logged("ヒットした　ミサイル"));
    // Unlike the rocket launcher, which drops its target at the first real hit, this component
    // keeps it.
    EXPECT_EQ(homing->target.Get(), aim->transform());
}

}  // namespace
