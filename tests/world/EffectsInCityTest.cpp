// The real city and the real input path: tests/fixtures/effects.json walks the deer to a
// building and sticks its antlers in, which plays the stick effect and its sound where the
// head meets the wall. The deer's shots are then sent at the wall as its guns send them: each
// shows its attack's effect, with sound, at its hit point. The scene's pools are those the
// deer's hub builds when it wakes.
// With ANTLER_SHOT_DIR set the run is drawn offscreen and a few frames are written there.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "TestHost.h"
#include "audio/SoundManager.h"
#include "engine/core/SceneObject.h"
#include "engine/data/Resources.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/input/InputModule.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderModule.h"
#include "engine/time/Time.h"
#include "player/HeadController.h"
#include "player/RayController.h"
#include "player/VorrelManager.h"
#include "world/EffectManager.h"
#include "world/PoolManager.h"
#include "world/ProjectileManager.h"

namespace {

using engine::SceneObject;
using engine::Vector3;

TEST(EffectsInCity, TheAntlerStickAndTheDeersShotsShowTheirEffectsWithSoundAtTheirHitPoints) {
    const char* shots = std::getenv("ANTLER_SHOT_DIR");
    TestHost t(TestHost::StartingOn("City", shots));
    ASSERT_TRUE(t.StartFromBuildList());
    ASSERT_TRUE(t.PlayInputScript("effects"));
    auto capture = [&](const std::string& name) {
        if (shots) engine::ScreenCapture::CaptureScreenshot(std::string(shots) + "/" + name + ".png");
    };

    // The hub built the scene's pools when it woke.
    ASSERT_NE(VorrelManager::Instance(), nullptr);
    ASSERT_NE(PoolManager::Pool("DefaultBullet"), nullptr);
    EXPECT_EQ(PoolManager::Pool("DefaultBullet")->freeObjects.size(), 100u);
    ASSERT_NE(PoolManager::Pool("Shot1"), nullptr);
    ASSERT_NE(PoolManager::Pool("Ricochet"), nullptr);
    EffectManager* fx = EffectManager::Instance();
    ASSERT_NE(fx, nullptr);
    SoundManager* sound = SoundManager::Instance();
    ASSERT_NE(sound, nullptr);
    ASSERT_NE(sound->pool_OneShot.Get(), nullptr);
    HeadController* head = VorrelManager::Instance()->HeadControllerScript.Get();
    ASSERT_NE(head, nullptr);

    // The stick: its effect appears at the head, on the wall, with its sound.
    SceneObject* stuck = nullptr;
    while (engine::Time::frameCount() < 400 && !stuck) {
        t.Step();
        if (!fx->owner()->children().empty()) stuck = fx->owner()->children().back().get();
    }
    ASSERT_NE(stuck, nullptr) << "no effect by frame 400";
    EXPECT_TRUE(head->IsStuck);
    EXPECT_EQ(stuck->name(), EffectManager::Row(EffectType::AntlersStuck)->ParticleObject.substr(8));
    EXPECT_NEAR((stuck->transform()->position() - head->headTransform->position()).Magnitude(), 0, 0.5f);
    auto* ps = stuck->GetComponent<engine::ParticleSystem>();
    ASSERT_NE(ps, nullptr);
    EXPECT_GT(ps->particleCount(), 0);
    EXPECT_GT(sound->pool_OneShot->oneShotCount(), 0);
    capture("stick");
    t.Step(2);

    // Shots at the wall the antlers are stuck in, as the deer's guns send them: from a few metres
    // in front of it, straight at it (the stuck head itself is inside the wall).
    const engine::Camera* cam = engine::Camera::main();
    ASSERT_NE(cam, nullptr);
    const Vector3 eye = cam->transform()->position();
    engine::RaycastHit wall;
    ASSERT_TRUE(engine::Physics::Raycast(eye, (head->headTransform->position() - eye).Normalized(), wall, 200,
                                         ProjectileManager::hitLayerMask_FromDeer));
    const Vector3 to = wall.point;
    const Vector3 from = wall.point + wall.normal * 8;
    const Vector3 across = Vector3::Cross(Vector3{0, 1, 0}, wall.normal).Normalized();
    t.Step(40);  // the stick's spark ends by itself
    const size_t before = fx->owner()->children().size();
    for (int i = 0; i < 5; ++i) {
        const Vector3 spread =
            across * (0.4f * static_cast<float>(i - 2)) + Vector3{0, 0.5f * static_cast<float>(i % 2), 0};
        ProjectileManager::AddProjectile(DAttackType::Shot2, GunType::Shot2, from + spread, to + spread);
    }
    EXPECT_EQ(PoolManager::Pool("Shot2")->inUseObjects.size(), 5u);
    t.Step(3);
    capture("shots-flying");
    const int oneShotsBefore = sound->pool_OneShot->oneShotCount();
    const auto& copies = fx->owner()->children();
    for (int i = static_cast<int>(wall.distance / 50 * 60) + 3; i > 0 && copies.size() < before + 5; --i)
        t.Step();
    capture("shots-hit");
    t.Step();
    EXPECT_TRUE(PoolManager::Pool("Shot2")->inUseObjects.empty());
    ASSERT_EQ(copies.size(), before + 5);
    for (size_t i = before; i < copies.size(); ++i) {
        EXPECT_EQ(copies[i]->name(), EffectManager::Row(EffectType::Shot2)->ParticleObject.substr(8));
        // On the wall's plane, near where the aim ray met it.
        EXPECT_NEAR(Vector3::Dot(copies[i]->transform()->position() - wall.point, wall.normal), 0, 0.3f);
        EXPECT_LT((copies[i]->transform()->position() - wall.point).Magnitude(), 3);
    }
    EXPECT_GT(sound->pool_OneShot->oneShotCount(), oneShotsBefore);
    t.Step(8);
    capture("shots-after");
    t.Step(2);
}

}  // namespace
