// The test components beside the item drops: the booster rig's switch and the plain bullet's hit.
#include <gtest/gtest.h>

#include "TestHost.h"
#include "engine/core/Methods.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "player/equipment/BoosterController.h"

namespace {

// The flame sits on an object of its own and reaches the booster only through its particles list.
// It is set playing before the controller exists, so finding it stopped after two steps shows that
// it was switched off, not that it had never been started.
TEST(BoosterTest, BoostersStartOffAndStoppingThemEndsTheSideways) {
    TestHost t{TestHost::WithStartupHooks()};
    ASSERT_TRUE(t.StartEmpty());
    engine::SceneObject* rig = engine::SceneObject::Create("Rig");
    auto* body = rig->AddComponent<engine::Rigidbody>();
    body->SetUseGravity(false);
    auto* flame = engine::SceneObject::Create("Flame")->AddComponent<engine::ParticleSystem>();
    flame->Play();
    auto* booster = rig->AddComponent<::Test::Booster>();
    booster->particles.emplace_back(flame);
    auto* controller = rig->AddComponent<::Test::BoosterController>();
    controller->rigidbody = body;
    controller->Boosters.emplace_back(booster);
    t.Step(2);
    EXPECT_FALSE(flame->isPlaying());
    controller->BoostStart();
    EXPECT_TRUE(flame->isPlaying());
    // All three parts are non-zero, so the result shows which ones BoostStop clears: {3, 2, -4}
    // becomes {0, 2, 0}, with the vertical speed kept.
    body->SetVelocity({3, 2, -4});
    controller->BoostStop();
    EXPECT_FALSE(flame->isPlaying());
    EXPECT_EQ(body->velocity(), (engine::Vector3{0, 2, 0}));
}

struct Target : engine::Component {
    int exploded = 0;
    void Explode() { ++exploded; }
};

TEST(BoosterTest, ABasicBulletSendsExplodeToWhatItHitsAndIsGone) {
    TestHost t{TestHost::WithStartupHooks()};
    ASSERT_TRUE(t.StartEmpty());
    // The bullet knows nothing of Target and reaches Explode by its name, so the name has to be
    // registered before the hit.
    engine::Methods::Register<Target>("Explode", &Target::Explode);
    engine::SceneObject* floor = engine::SceneObject::Create("Floor");
    floor->AddComponent<engine::BoxCollider>()->SetSize({10, 1, 10});
    auto* target = floor->AddComponent<Target>();
    engine::SceneObject* bullet = engine::SceneObject::Create("Bullet");
    bullet->transform()->SetPosition({0, 2, 0});
    bullet->AddComponent<engine::Rigidbody>();
    bullet->AddComponent<engine::SphereCollider>();
    bullet->AddComponent<BasicBullet>();
    // The raw pointer would dangle once the bullet is destroyed. The Ref reads null instead, which
    // is what the last check relies on.
    engine::Ref<engine::SceneObject> alive = bullet;
    t.Step(90);
    EXPECT_EQ(target->exploded, 1);
    EXPECT_TRUE(t.Logged("atatta"));
    EXPECT_EQ(alive.Get(), nullptr);
}

}  // namespace
