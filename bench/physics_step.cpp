// Per-step cost of the physics module against bare Bullet on the same scene, in one program:
// 3,000 boxes resting on a plane (asleep after the warm-up), alone and with 300 spheres
// falling onto them. The bare world is given what the module gives its own: the same pools,
// friction and restitution (square roots of the material's, as the module combines them), the
// angular damping of the default drag, and the same sweep settings. Each repetition builds
// both worlds afresh, so every repetition measures the same steps. Prints, from the medians
// of the repetitions, the ratio of our step (push transforms, Bullet step, pose write-back,
// contact scan) to the bare Bullet step; targets: at most 1.2 resting, 1.1 falling.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include "Medians.h"
#include "engine/app/Host.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsModule.h"
#include "engine/physics/Rigidbody.h"
#include "engine/time/Time.h"

namespace {

constexpr int kBoxes = 3000;
constexpr int kSpheres = 300;
constexpr int kGrid = 55;  // 55 x 55 >= 3000
constexpr float kSpacing = 2.0f;
constexpr int kWarmupSteps = 150;  // the boxes fall asleep after 2 s
constexpr int kMeasuredSteps = 100;
constexpr float kDt = 0.02f;

struct Layout {
    std::vector<btVector3> boxes, spheres;
};
Layout MakeLayout(bool falling) {
    Layout l;
    for (int i = 0; i < kBoxes; ++i)
        l.boxes.emplace_back((i % kGrid) * kSpacing, 0.5f, (i / kGrid) * kSpacing);
    if (falling)
        for (int i = 0; i < kSpheres; ++i)
            l.spheres.emplace_back((i * 7 % kGrid) * kSpacing + 0.3f, 40.0f + i * 0.1f,
                                   (i * 13 % kGrid) * kSpacing + 0.3f);
    return l;
}

// The module's surface values for the default material: each side's friction and restitution
// is the square root of the material's, so Bullet's product is the material's own.
const float kFriction = std::sqrt(engine::PhysicMaterial{}.dynamicFriction);
const float kRestitution = std::sqrt(std::clamp(engine::PhysicMaterial{}.bounciness, 0.0f, 1.0f));
// The default angular drag as the module turns it into Bullet's per-second damping.
float AngularDamping() {
    float drag = 0.05f;
    return std::clamp(1.0f - std::pow(1.0f + drag * kDt, -1.0f / kDt), 0.0f, 1.0f);
}

// The timed steps, apart so that callgrind can count them alone:
//   valgrind --tool=callgrind --toggle-collect='*TimedStep*' physics_step --benchmark_filter=OursResting
[[gnu::noinline]] void BareTimedStep(btDiscreteDynamicsWorld& world) {
    world.stepSimulation(kDt, 0, kDt);
}
[[gnu::noinline]] void OurTimedStep(engine::PhysicsModule& physics) {
    physics.Simulate(kDt);
    physics.AfterSimulate();
}

void BareBullet(benchmark::State& state, bool falling) {
    Layout l = MakeLayout(falling);
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 16384;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 16384;
    btDefaultCollisionConfiguration config(info);
    btCollisionDispatcher dispatcher(&config);
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &config);
    world.setForceUpdateAllAabbs(false);
    world.setGravity(btVector3(0, -9.81f, 0));
    btBoxShape groundShape(btVector3(100, 0.5f, 100));
    btCollisionObject ground;
    ground.setCollisionShape(&groundShape);
    ground.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(55, -0.5f, 55)));
    ground.setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
    ground.setFriction(kFriction);
    ground.setRestitution(kRestitution);
    ground.setActivationState(ISLAND_SLEEPING);
    world.addCollisionObject(&ground);
    btBoxShape boxShape(btVector3(0.5f, 0.5f, 0.5f));
    btSphereShape sphereShape(0.5f);
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    auto add = [&](btCollisionShape* shape, const btVector3& at) {
        btVector3 inertia;
        shape->calculateLocalInertia(1, inertia);
        btRigidBody::btRigidBodyConstructionInfo ci(1, nullptr, shape, inertia);
        ci.m_startWorldTransform = btTransform(btQuaternion::getIdentity(), at);
        ci.m_friction = kFriction;
        ci.m_restitution = kRestitution;
        ci.m_angularDamping = AngularDamping();
        auto b = std::make_unique<btRigidBody>(ci);
        btVector3 c;
        btScalar r;
        shape->getBoundingSphere(c, r);
        b->setCcdMotionThreshold(r * 0.5f);  // as the module does
        b->setCcdSweptSphereRadius(r * 0.4f);
        world.addRigidBody(b.get());
        bodies.push_back(std::move(b));
    };
    for (auto& p : l.boxes) add(&boxShape, p);
    for (auto& p : l.spheres) add(&sphereShape, p);
    for (int i = 0; i < kWarmupSteps; ++i) world.stepSimulation(kDt, 0, kDt);

    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        BareTimedStep(world);
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    for (auto& b : bodies) world.removeRigidBody(b.get());
    world.removeCollisionObject(&ground);
}

void OurModule(benchmark::State& state, bool falling) {
    Layout l = MakeLayout(falling);
    engine::Log::SetQuiet(true);
    engine::HostConfig cfg;
    cfg.runStartupHooks = false;
    engine::Host host(cfg);
    host.StartWithScene(engine::Json::parse(R"({"objects": []})"), "Bench");
    auto* physics = host.GetModule<engine::PhysicsModule>();
    auto* ground = engine::SceneObject::Create("Ground");
    ground->transform()->SetPosition({55, -0.5f, 55});
    ground->AddComponent<engine::BoxCollider>()->SetSize({200, 1, 200});
    auto place = [](engine::SceneObject* o, const btVector3& p) {
        o->transform()->SetPosition({p.x(), p.y(), p.z()});
    };
    for (auto& p : l.boxes) {
        auto* o = engine::SceneObject::Create("Box");
        place(o, p);
        o->AddComponent<engine::Rigidbody>();
        o->AddComponent<engine::BoxCollider>();
    }
    for (auto& p : l.spheres) {
        auto* o = engine::SceneObject::Create("Ball");
        place(o, p);
        o->AddComponent<engine::Rigidbody>();
        o->AddComponent<engine::SphereCollider>();
    }
    for (int i = 0; i < kWarmupSteps; ++i) {
        physics->Simulate(kDt);
        physics->AfterSimulate();
    }
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        OurTimedStep(*physics);
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    state.counters["bodies"] = physics->bodyCount();
}

void BareResting(benchmark::State& s) {
    BareBullet(s, false);
}
void OursResting(benchmark::State& s) {
    OurModule(s, false);
}
void BareFalling(benchmark::State& s) {
    BareBullet(s, true);
}
void OursFalling(benchmark::State& s) {
    OurModule(s, true);
}

#define STEP_BENCH(f)                      \
    BENCHMARK(f)                           \
        ->Iterations(kMeasuredSteps)       \
        ->Repetitions(bench::kRepetitions) \
        ->UseManualTime()                  \
        ->Unit(benchmark::kMillisecond)
STEP_BENCH(BareResting);
STEP_BENCH(OursResting);
STEP_BENCH(BareFalling);
STEP_BENCH(OursFalling);

}  // namespace

int main(int argc, char** argv) {
    bench::InitializeInterleaved(&argc, argv);
    bench::MedianReporter r;
    benchmark::RunSpecifiedBenchmarks(&r);
    benchmark::Shutdown();
    auto line = [&](const char* what, const char* ours, const char* bare, const char* target) {
        std::printf(
            "physics_step %s: ours %.3f ms, bare Bullet %.3f ms per step, ratio %.2f (target <= %s)\n", what,
            r.Real(ours), r.Real(bare), bench::Ratio(r.Real(ours), r.Real(bare)), target);
    };
    line("resting 3,000 boxes", "OursResting", "BareResting", "1.20");
    line("falling pile", "OursFalling", "BareFalling", "1.10");
    return 0;
}
