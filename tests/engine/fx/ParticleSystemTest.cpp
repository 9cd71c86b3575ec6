// Particle systems: emission (bursts, rate, duration, the maximum), life and death, world and
// local space, reading and writing live particles, collisions against layers, the stop
// action, the camera-facing quads in the draw list; and the animation curve.
#include <gtest/gtest.h>

#include <vector>

#include "TestHost.h"
#include "engine/core/Layers.h"
#include "engine/core/SceneObject.h"
#include "engine/fx/AnimationCurve.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawListBuilder.h"
#include "engine/render/RenderModule.h"

namespace {

using namespace engine;

// Each test owns a fresh TestHost with an empty scene. System() hands out emitters with round
// numbers, so the counts and distances expected below can be worked out by hand.
class Particles : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(t_.StartEmpty()); }
    ParticleSystem* System(bool playOnAwake = false) {
        SceneObject* o = SceneObject::Create("Emitter");
        // The object is inactive while the component is added and set up, so playOnAwake and the
        // other fields already hold their test values when it becomes active.
        o->SetActive(false);
        auto* ps = o->AddComponent<ParticleSystem>();
        ps->playOnAwake = playOnAwake;
        // With rate 0 no particle appears unless a test asks for a burst, a rate or an Emit.
        // Without a cone the particles fly straight, 10 units in their one second of life.
        ps->rateOverTime = 0;
        ps->coneAngle = 0;
        ps->startSpeed = 10;
        ps->startLifetime = 1;
        o->SetActive(true);
        return ps;
    }
    TestHost t_;
};

TEST_F(Particles, PlayingBurstsThenEmitsAtItsRateUntilItsDurationAndDiesWithItsLastParticle) {
    ParticleSystem* ps = System();
    ps->looping = false;
    ps->duration = 0.5f;
    ps->burstCount = 4;
    ps->rateOverTime = 60;
    EXPECT_FALSE(ps->IsAlive());
    ps->Play();
    EXPECT_TRUE(ps->isPlaying());
    // The burst comes out inside Play() itself, before any step.
    EXPECT_EQ(ps->particleCount(), 4);
    t_.Step(30);  // 0.5 s: 30 more
    // 4 from the burst plus 60 × 0.5 s = 34. The margin of 1 allows for a particle due right at
    // the end of the duration.
    EXPECT_NEAR(ps->particleCount(), 34, 1);
    // Two more frames carry the time past 0.5 s. Emission ends, but the particles live for 1 s, so
    // the system is done playing and still alive.
    t_.Step(2);
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_TRUE(ps->IsAlive());
    // One more second is a whole lifetime: the last particle, born at about 0.5 s, is gone by 92
    // frames, or 1.53 s.
    t_.Step(60);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->IsAlive());
}

TEST_F(Particles, EmissionOffStopsTheRateAndTheMaximumCapsEverything) {
    ParticleSystem* ps = System();
    ps->maxParticles = 5;
    ps->rateOverTime = 60;
    ps->SetEmissionEnabled(false);
    ps->Play();
    // At 60 a second these ten frames would have given about ten particles.
    t_.Step(10);
    EXPECT_EQ(ps->particleCount(), 0);
    ps->Emit(3);
    EXPECT_EQ(ps->particleCount(), 3);  // Emit works regardless
    ps->SetEmissionEnabled(true);
    // The 3 emitted by hand are 0.5 s old and still count. With about 30 more due the total would
    // be 33, so the cap of 5 decides.
    t_.Step(30);
    EXPECT_EQ(ps->particleCount(), 5);
    // Passing true removes the live particles too, so the system is dead at once instead of after
    // their lifetime.
    ps->Stop(true);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->IsAlive());
}

TEST_F(Particles, LocalParticlesFollowTheObjectAndWorldOnesStayWhereTheyWereBorn) {
    ParticleSystem* local = System();
    ParticleSystem* world = System();
    world->simulationSpace = ParticleSimulationSpace::World;
    for (ParticleSystem* ps : {local, world}) {
        // With speed 0 and no step in between, nothing but the move of the object could change
        // what is read back.
        ps->startSpeed = 0;
        ps->Emit(1);
        ps->transform()->SetPosition({10, 0, 0});
    }
    Particle p;
    ASSERT_EQ(local->GetParticles(&p, 1), 1);
    EXPECT_EQ(p.position, Vector3{});  // relative to the object, now at x = 10
    ASSERT_EQ(world->GetParticles(&p, 1), 1);
    EXPECT_EQ(p.position, Vector3{});  // where the object was
}

TEST_F(Particles, WrittenParticlesMoveOnWithTheirNewVelocity) {
    ParticleSystem* ps = System();
    ps->simulationSpace = ParticleSimulationSpace::World;
    ps->Emit(2);
    // GetParticles fills a caller's buffer and returns how many it wrote. Room for maxParticles
    // holds whatever can be alive.
    std::vector<Particle> buf(static_cast<size_t>(ps->maxParticles));
    ASSERT_EQ(ps->GetParticles(buf.data(), static_cast<int>(buf.size())), 2);
    buf[0].velocity = {0, 6, 0};
    // The written particles replace the live ones: two were alive, one is written, one remains.
    ps->SetParticles(buf.data(), 1);
    EXPECT_EQ(ps->particleCount(), 1);
    t_.Step(30);
    ASSERT_EQ(ps->GetParticles(buf.data(), 1), 1);
    // 6 units a second for 30 frames of 1/60 s gives 3.
    EXPECT_NEAR(buf[0].position.y, 3, 0.05f);
    // A write larger than the maximum is cut to it, not refused.
    std::vector<Particle> many(500);
    ps->SetParticles(many.data(), 500);
    EXPECT_EQ(ps->particleCount(), ps->maxParticles);
}

TEST_F(Particles, CollisionsCallBackOnlyForLayersInTheMaskAndKillOrBounce) {
    const int ground = Layers::NameToLayer("Ground");
    ASSERT_GE(ground, 0);
    SceneObject* wall = SceneObject::Create("Wall");
    wall->transform()->SetPosition({0, 0, 5});
    wall->SetLayer(ground);
    // The box is 1 thick and centred on z = 5, so its near face, where the hits are expected, lies
    // at z = 4.5.
    wall->AddComponent<BoxCollider>()->SetSize({10, 10, 1});
    ParticleSystem* ps = System();
    ps->simulationSpace = ParticleSimulationSpace::World;
    ps->collision = true;
    std::vector<ParticleCollisionEvent> hits;
    ps->onCollision = [&](ParticleSystem&, const ParticleCollisionEvent& e) { hits.push_back(e); };

    // Every layer except the wall's. In 40 frames the particle flies about 6.7 units, well past
    // the face at 4.5, without a callback.
    ps->collidesWith = ~LayerMask::Of(ground);
    ps->Emit(1);
    t_.Step(40);
    EXPECT_TRUE(hits.empty());
    // The particle that flew through has a third of its life left and would otherwise be counted
    // with the next one.
    ps->Clear();

    ps->collidesWith = LayerMask::Of(ground);
    ps->Emit(1);
    t_.Step(40);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_NEAR(hits[0].intersection.z, 4.5f, 1e-3f);
    EXPECT_EQ(hits[0].gameObject, wall);
    EXPECT_EQ(ps->particleCount(), 0);

    hits.clear();
    ps->killOnCollision = false;
    ps->bounce = 0.5f;
    ps->Emit(1);
    // The particle needs 0.45 s to reach the wall and has 0.05 s left to come back, so it ends a
    // little in front of the face.
    t_.Step(30);
    ASSERT_EQ(hits.size(), 1u);
    Particle p;
    ASSERT_EQ(ps->GetParticles(&p, 1), 1);
    // It hits head on, so the speed of 10 is turned round and scaled by the bounce of 0.5.
    EXPECT_NEAR(p.velocity.z, -5, 1e-3f);
    EXPECT_LT(p.position.z, 4.5f);
}

TEST_F(Particles, TheStopActionDestroysTheObjectOnceTheSystemIsDone) {
    ParticleSystem* ps = System();
    ps->stopAction = ParticleStopAction::Destroy;
    ps->looping = false;
    ps->duration = 0.1f;
    ps->burstCount = 2;
    // The Ref tests false once the object is destroyed, which a plain pointer could not show.
    Ref<SceneObject> o(ps->owner());
    ps->Play();
    // At 0.5 s the duration of 0.1 s is long over, but the burst lives for 1 s and keeps the
    // object. At 1.5 s nothing is left alive and the action runs.
    t_.Step(30);
    EXPECT_TRUE(o);
    t_.Step(60);
    EXPECT_FALSE(o);
}

TEST_F(Particles, EachLiveParticleIsACameraFacingQuadInTheCamerasRibbons) {
    SceneObject* cam = SceneObject::Create("Cam");
    cam->transform()->SetPosition({0, 0, -10});
    cam->AddComponent<Camera>();
    ParticleSystem* ps = System();
    ps->startSpeed = 0;
    ps->startSize = 2;
    ps->Emit(3);
    DrawListBuilder builder;
    DrawList list;
    builder.Build(64, 64, true, list);
    ASSERT_EQ(list.cameras.size(), 1u);
    const auto& tris = list.cameras[0].ribbons;
    // Each quad is two triangles of three vertices, so 3 particles give 18.
    ASSERT_EQ(tris.size(), 18u);
    // Facing the camera: all corners in the plane z = 0, 2 units across.
    float minX = 1e9f, maxX = -1e9f;
    for (const LineVertex& v : tris) {
        EXPECT_NEAR(v.z, 0, 1e-4f);
        minX = std::min(minX, v.x);
        maxX = std::max(maxX, v.x);
    }
    EXPECT_NEAR(maxX - minX, 2, 1e-4f);
    ps->owner()->SetActive(false);
    // The same list is built again, so this also checks that the vertices of the first build do
    // not stay in it.
    builder.Build(64, 64, true, list);
    EXPECT_TRUE(list.cameras[0].ribbons.empty());
}

TEST(AnimationCurve, InterpolatesBetweenKeysAndHoldsTheEndsOutside) {
    // The arguments are start time, start value, end time and end value. The slope is 2, so 0.5
    // gives 1 and 1.5 gives 3.
    const AnimationCurve line = AnimationCurve::Linear(0, 0, 2, 4);
    EXPECT_NEAR(line.Evaluate(0.5f), 1, 1e-5f);
    EXPECT_NEAR(line.Evaluate(1.5f), 3, 1e-5f);
    EXPECT_EQ(line.Evaluate(-1), 0);
    EXPECT_EQ(line.Evaluate(3), 4);
    AnimationCurve ease({{1, 1, 0, 0}, {0, 0, 0, 0}});  // out of order on purpose; flat tangents
    // The keys are sorted by time first. Flat tangents make the curve symmetrical, so it is half
    // way up at half time, while at 0.1 it has reached just 3 × 0.01 - 2 × 0.001 = 0.028.
    EXPECT_NEAR(ease.Evaluate(0.5f), 0.5f, 1e-5f);
    EXPECT_LT(ease.Evaluate(0.1f), 0.1f);  // eases in
    ease.AddKey({2, 0, 0, 0});
    EXPECT_NEAR(ease.Evaluate(1.5f), 0.5f, 1e-5f);
    // A curve without keys has no end to hold and answers 0.
    EXPECT_EQ(AnimationCurve().Evaluate(1), 0);
    EXPECT_EQ(AnimationCurve::Constant(3).Evaluate(10), 3);
}

}  // namespace

namespace {

TEST(ParticlesOffscreen, AParticleIsDrawnAsASquareFacingTheCamera) {
    engine::HostConfig c = TestHost::Defaults();
    c.renderBackend = static_cast<int>(engine::RenderBackendKind::Offscreen);
    c.width = 64;
    c.height = 64;
    TestHost t(c);
    // A machine without a usable GL context cannot give pixels to check, so the test is skipped
    // there, not failed.
    if (!t.host().GetModule<engine::RenderModule>()->ok()) GTEST_SKIP() << "no offscreen GL here";
    ASSERT_TRUE(t.Start(R"({"objects": [
      {"name": "Cam", "tag": "MainCamera", "transform": {"position": [0, 0, -3]},
       "components": [{"type": "Camera", "fields": {"clearFlags": 2, "backgroundColor": [0, 0, 0, 1]}}]},
      {"name": "Sparks", "components": [{"type": "ParticleSystem", "fields": {
         "playOnAwake": false, "startSpeed": 0, "startSize": 1, "startLifetime": 10,
         "startColor": [1, 0, 0, 1], "endColor": [1, 0, 0, 1]}}]}
    ]})"));
    engine::FindFirstObjectOfType<engine::ParticleSystem>()->Emit(1);
    // A frame has to be drawn before there are pixels to read. Start and end colour are the same,
    // so the particle's age does not affect the red expected.
    t.Step();
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    ASSERT_TRUE(t.host().GetModule<engine::RenderModule>()->ReadPixels(rgba, w, h));
    // Four bytes for each pixel, row after row: index 0 is red and index 2 is blue.
    auto at = [&](int x, int y) { return &rgba[(static_cast<size_t>(y) * w + x) * 4]; };
    EXPECT_GT(at(32, 32)[0], 200);
    EXPECT_LT(at(32, 32)[2], 50);
    EXPECT_EQ(at(32, 4)[0], 0);  // outside the square
}

}  // namespace
