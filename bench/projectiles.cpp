// One frame of flying shots and homing rockets: 100 plain bullets in flight (one ray ahead of
// each) and 300 rocket particles in three launchers (steered, one 1-unit ray each, then the
// particle step), walked through the update loop, against the same 400 rays cast in a bare
// loop. Prints the medians of both per frame and their ratio (target: at most 1.5).
// Nothing is hit: the bullets fly into open space and the rockets' target sits on a layer
// their mask leaves out; every measured frame starts from the same state, so both sides cast
// the very same rays (the rockets' rays are cast after their turn, so they differ in
// direction a little).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/Host.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Physics.h"
#include "engine/time/Time.h"
#include "framework/Game.h"
#include "framework/UpdateManager.h"
#include "world/HomingMissile.h"
#include "world/PoolManager.h"
#include "world/Projectile.h"
#include "world/ProjectileManager.h"

namespace {

using engine::Vector3;

constexpr int kBullets = 100;
constexpr int kLaunchers = 3;
constexpr int kRocketsEach = 100;

struct Ray {
    Vector3 origin, direction;
    float length;
    uint32_t mask;
};

struct ShotsFixture {
    std::unique_ptr<engine::Host> host;
    UpdateManager* manager = nullptr;
    std::vector<engine::ParticleSystem*> systems;
    std::vector<Ray> rays;  // the frame's rays, for the baseline
    // The starting state, put back before every measured frame so each casts the same rays.
    std::vector<std::pair<Projectile*, Vector3>> bullets;
    std::vector<std::vector<engine::Particle>> rockets;

    void Restore() {
        for (auto& [p, at] : bullets) {
            p->transform()->SetPosition(at);
            p->projectileData.position = at;
        }
        for (size_t i = 0; i < systems.size(); ++i)
            systems[i]->SetParticles(rockets[i].data(), static_cast<int>(rockets[i].size()));
    }

    ShotsFixture() {
        engine::Log::SetQuiet(true);
        RegisterGame();
        engine::HostConfig c;
        c.runStartupHooks = false;
        c.dataDir = "/tmp/antler-bench";
        host = std::make_unique<engine::Host>(c);
        host->StartWithScene(engine::Json::parse(
            R"({"objects": [{"name": "Loop", "components": [{"type": "UpdateManager"}]}]})"));
        // A little city to cast through: a ground slab and a row of blocks off to the side.
        auto box = [](Vector3 at, Vector3 size, int layer) {
            auto* o = engine::SceneObject::Create("Block");
            o->transform()->SetPosition(at);
            o->SetLayer(layer);
            o->AddComponent<engine::BoxCollider>()->SetSize(size);
            return o;
        };
        box({0, -1, 0}, {400, 1, 400}, 8);
        for (int i = 0; i < 40; ++i) box({-60.0f + 3 * i, 5, -80}, {2, 10, 2}, 0);
        engine::Collider* target = box({0, 30, 5000}, {2, 2, 2}, 2)->GetComponent<engine::Collider>();

        PoolManager::Initialize();
        ProjectileManager::Initialize();
        for (int i = 0; i < kBullets; ++i) {
            const Vector3 from{static_cast<float>(i % 10) - 5, 2 + static_cast<float>(i / 10) * 0.3f, 0};
            ProjectileManager::AddProjectile(DAttackType::Shot1, GunType::Other, from,
                                             from + Vector3{0.01f * i, 0, 1});
        }
        for (const auto& o : PoolManager::Pool("DefaultBullet")->inUseObjects)
            o->GetComponent<Projectile>()->projectileData.lifetime = 1e9f;  // stay in flight

        for (int l = 0; l < kLaunchers; ++l) {
            auto* pod = engine::SceneObject::Create("Pod");
            pod->SetActive(false);
            pod->transform()->SetPosition({20.0f * l - 20, 10, 0});
            auto* ps = pod->AddComponent<engine::ParticleSystem>();
            ps->playOnAwake = false;
            ps->maxParticles = kRocketsEach;
            ps->startLifetime = 1e9f;
            ps->startSpeed = 5;
            ps->coneAngle = 40;
            ps->simulationSpace = engine::ParticleSimulationSpace::World;
            auto* launcher = pod->AddComponent<HomingMissile>();
            pod->SetActive(true);
            launcher->Fire(target);
            ps->Emit(kRocketsEach - 1);
            systems.push_back(ps);
        }
        host->Step();  // files everything and starts the launchers
        manager = UpdateManager::Instance();
        // The rays one frame casts, as the behaviours cast them.
        const float dt = engine::Time::deltaTime();
        for (const auto& o : PoolManager::Pool("DefaultBullet")->inUseObjects) {
            auto* p = o->GetComponent<Projectile>();
            const ProjectileData& d = p->projectileData;
            bullets.emplace_back(p, o->transform()->position());
            rays.push_back({o->transform()->position(), d.direction, d.speed * dt + 0.1f, d.HitLayerMask});
        }
        for (engine::ParticleSystem* ps : systems) {
            std::vector<engine::Particle> buf(kRocketsEach);
            buf.resize(static_cast<size_t>(ps->GetParticles(buf.data(), kRocketsEach)));
            for (const engine::Particle& p : buf)
                rays.push_back(
                    {p.position, p.velocity.Normalized(), 1, ProjectileManager::hitLayerMask_FromDeer});
            rockets.push_back(std::move(buf));
        }
    }
};

ShotsFixture& Fixture() {
    static ShotsFixture f;
    return f;
}

void BM_ShotsAndRocketsFrame(benchmark::State& state) {
    ShotsFixture& f = Fixture();
    const float dt = engine::Time::deltaTime();
    for (auto _ : state) {
        state.PauseTiming();
        f.Restore();
        state.ResumeTiming();
        f.manager->Update();
        for (engine::ParticleSystem* ps : f.systems) ps->Simulate(dt);
        benchmark::ClobberMemory();
    }
    state.counters["in flight"] =
        static_cast<double>(PoolManager::Pool("DefaultBullet")->inUseObjects.size());
}

void BM_BareRays(benchmark::State& state) {
    ShotsFixture& f = Fixture();
    engine::RaycastHit hit;
    long hits = 0;
    for (auto _ : state) {
        state.PauseTiming();  // as the frame pays it
        state.ResumeTiming();
        for (const Ray& r : f.rays)
            hits += engine::Physics::Raycast(r.origin, r.direction, hit, r.length, r.mask);
        benchmark::DoNotOptimize(hits);
    }
    state.counters["rays"] = static_cast<double>(f.rays.size());
}

BENCHMARK(BM_ShotsAndRocketsFrame)->MinTime(0.3)->Repetitions(7)->ReportAggregatesOnly(true);
BENCHMARK(BM_BareRays)->MinTime(0.3)->Repetitions(7)->ReportAggregatesOnly(true);

class MedianReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& r : runs)
            if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median")
                medianNs[r.run_name.function_name] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> medianNs;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double frame = reporter.medianNs["BM_ShotsAndRocketsFrame"];
    const double bare = reporter.medianNs["BM_BareRays"];
    if (frame > 0 && bare > 0)
        std::printf(
            "shots and rockets: %.1f us per frame, the same rays bare: %.1f us, ratio %.2f (target <= 1.5)\n",
            frame / 1000, bare / 1000, frame / bare);
    Fixture().host.reset();
    benchmark::Shutdown();
    return 0;
}
