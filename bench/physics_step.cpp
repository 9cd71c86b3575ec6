// Per-step cost of the physics module against bare Bullet on the same scene, in one program:
// 3,000 boxes resting on a plane (asleep after the warm-up) and 300 spheres falling onto them.
// Prints the ratio of our step (push transforms, Bullet step, pose write-back, contact scan)
// to the bare Bullet step; the target is at most 1.2.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include "engine/app/Host.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsModule.h"
#include "engine/physics/Rigidbody.h"
#include "engine/time/Time.h"

namespace {

constexpr int kBoxes = 3000;
constexpr int kSpheres = 300;
constexpr int kGrid = 55;  // 55 x 55 >= 3000
constexpr float kSpacing = 2.0f;
constexpr int kWarmupSteps = 150;  // the boxes fall asleep after 2 s
constexpr int kMeasuredSteps = 300;
constexpr float kDt = 0.02f;

double g_oursPerStep = 0;
double g_barePerStep = 0;

struct Layout {
    std::vector<btVector3> boxes, spheres;
};
Layout MakeLayout() {
    Layout l;
    for (int i = 0; i < kBoxes; ++i)
        l.boxes.emplace_back((i % kGrid) * kSpacing, 0.5f, (i / kGrid) * kSpacing);
    for (int i = 0; i < kSpheres; ++i)
        l.spheres.emplace_back((i * 7 % kGrid) * kSpacing + 0.3f, 60.0f + i, (i * 13 % kGrid) * kSpacing + 0.3f);
    return l;
}

void BareBullet(benchmark::State& state) {
    Layout l = MakeLayout();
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

    double total = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        world.stepSimulation(kDt, 0, kDt);
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    g_barePerStep = total / static_cast<double>(state.iterations());
    for (auto& b : bodies) world.removeRigidBody(b.get());
    world.removeCollisionObject(&ground);
}

void OurModule(benchmark::State& state) {
    Layout l = MakeLayout();
    engine::Log::SetQuiet(true);
    engine::HostConfig cfg;
    cfg.runStartupHooks = false;
    engine::Host host(cfg);
    host.StartWithScene(engine::Json::parse(R"({"objects": []})"), "Bench");
    auto* physics = host.GetModule<engine::PhysicsModule>();
    auto* ground = engine::SceneObject::Create("Ground");
    ground->transform()->SetPosition({55, -0.5f, 55});
    ground->AddComponent<engine::BoxCollider>()->SetSize({200, 1, 200});
    auto place = [](engine::SceneObject* o, const btVector3& p) { o->transform()->SetPosition({p.x(), p.y(), p.z()}); };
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
    double total = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        physics->Simulate(kDt);
        physics->AfterSimulate();
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    g_oursPerStep = total / static_cast<double>(state.iterations());
    state.counters["bodies"] = physics->bodyCount();
}

BENCHMARK(BareBullet)->Iterations(kMeasuredSteps)->Unit(benchmark::kMillisecond);
BENCHMARK(OurModule)->Iterations(kMeasuredSteps)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (g_barePerStep > 0 && g_oursPerStep > 0)
        std::printf("physics_step: ours %.3f ms, bare Bullet %.3f ms per step, ratio %.2f (target <= 1.20)\n",
                    g_oursPerStep * 1e3, g_barePerStep * 1e3, g_oursPerStep / g_barePerStep);
    return 0;
}
