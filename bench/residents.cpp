// Residents: walkers on way-point loops over the city's navigation mesh (each with its brain,
// locomotion controller, puppet rig and navigation agent, as the city's walkers are built)
// against the same number of bare navigation agents walking the same loops, each side in a Host
// of its own in the same run. Both sides stand on the same mesh and crowd, and the bare agents
// take the walker template's agent parameters (radius, speed, acceleration, height), so the
// neighbour queries the crowd makes are the same on both sides. Runs 100, 300 and 1,000 of each.
//
// One iteration is one whole Host frame of that side. Inside it a step probe times two parts:
//   - brains: every call the update manager makes (its Update, FixedUpdate and LateUpdate, which
//     run every resident's NPCRoot, NPCAIControl and NPCEat); for the bare agents, the loop
//     that sends each agent on to its next way point, which is their brain's job;
//   - agents: every call into the navigation module (the crowd's step, which moves or plans
//     every agent and writes them back to their objects).
// Printed from the medians of the repetitions:
//   - "brains and agents": the two parts above, residents against bare agents, and the cost per
//     resident at each size (linear means that stays flat from 100 to 1,000). This is the
//     figure the target is set on. Timed, the residents' part also pays for the caches the
//     rest of their frame (the rigs' physics) leaves cold; instruction counts do not see that.
//   - "whole frame": the entire Host frame on each side. The residents' frame also holds what
//     the bare agents do not have at all: the locomotion controllers (the ground cast), the
//     puppet rigs (mapping and balance) and Bullet's step of each resident's three rig bodies.
//
// For instruction counts on a noisy machine, run one side's steady frames under callgrind,
// counting only inside MeasuredFrames:
//   valgrind --tool=callgrind --toggle-collect='*MeasuredFrames*' build/bench/bench/residents
//   --profile residents 300 20
// (sides: residents, bare); divide the instructions by the frame count and the count. The
// brains are the inclusive cost of UpdateManager::Update, FixedUpdate and LateUpdate (and of
// DriveBareAgents on the bare side), the agents that of NavModule::Tween.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "CityGround.h"
#include "Medians.h"
#include "engine/app/Host.h"
#include "engine/core/HostModule.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/StepProbe.h"
#include "engine/core/Transform.h"
#include "engine/data/Json.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavModule.h"
#include "framework/Game.h"
#include "framework/UpdateManager.h"

namespace {

using engine::Json;
using engine::Vector3;

constexpr float kDt = 1.0f / 60;
constexpr int kLoop = 4;  // way points per loop
constexpr const char* kWalker = "Prefabs/Residents/Rabbit Walker";

// The City's ground, blocks and navigation, with the update manager the brains run in.
Json CityWithBrains() {
    Json scene = CityGround();
    scene["objects"].push_back({{"name", "UpdateManager"}, {"components", {{{"type", "UpdateManager"}}}}});
    return scene;
}

std::vector<Vector3> Loop(int i) {
    engine::Random::InitState(100 + i);
    std::vector<Vector3> out;
    while (static_cast<int>(out.size()) < kLoop + 1) {
        engine::NavMeshHit hit;
        const Vector3 p{engine::Random::Range(-50.0f, 50.0f), 0, engine::Random::Range(-35.0f, 80.0f)};
        if (engine::NavMesh::SamplePosition(p, hit, 1.5f)) out.push_back(hit.position);
    }
    return out;
}

std::unique_ptr<engine::Host> Boot(const Json* scene = nullptr) {
    engine::Log::SetQuiet(true);
    RegisterGame();
    engine::HostConfig c;
    c.runStartupHooks = false;
    c.mute = true;
    c.dataDir = "/tmp/antler-bench";
    auto host = std::make_unique<engine::Host>(c);
    host->StartWithScene(scene ? *scene : CityWithBrains(), "City");
    host->Step(kDt);
    return host;
}

// A resident walker on its own loop of way points, as the city's walker template builds it.
Json Walker(int i, const std::vector<Vector3>& loop) {
    const std::string root = "/Loop " + std::to_string(i);
    Json points = Json::array();
    for (int k = 0; k < kLoop; ++k) {
        const Vector3 p = loop[static_cast<size_t>(k + 1)];
        points.push_back(
            {{"name", "P" + std::to_string(k)},
             {"transform", {{"position", {p.x, p.y, p.z}}}},
             {"components",
              {{{"type", "AnimalWayPoint"},
                {"fields", {{"nextTarget", root + "/Points/P" + std::to_string((k + 1) % kLoop)}}}}}}});
    }
    const Vector3 s = loop[0];
    return {{"name", "Loop " + std::to_string(i)},
            {"children",
             {{{"name", "Resident"},
               {"template", kWalker},
               {"transform", {{"position", {s.x, s.y + 0.02f, s.z}}}},
               {"modify",
                {{{"path", "."},
                  {"type", "NPCAIControl"},
                  {"fields", {{"defaultTarget", root + "/Points/P0"}}}}}}},
              {{"name", "Points"}, {"children", points}}}}};
}

// The walker template's agent fields, for the bare agents; they move themselves (the walkers'
// agents only plan, their controllers move the bodies).
Json WalkerAgentFields() {
    std::ifstream in(engine::Host::DefaultAssetsDir() / (std::string(kWalker) + ".json"));
    const Json walker = Json::parse(in);
    Json fields = Json::object();
    for (const Json& c : walker["components"])
        if (c.value("type", "") == "NavMeshAgent") fields = c.value("fields", Json::object());
    fields["updatePosition"] = true;
    fields["updateRotation"] = true;
    return fields;
}

std::vector<std::vector<Vector3>> Loops(int n) {
    auto ground = Boot();  // the loops are sampled on the city's mesh
    std::vector<std::vector<Vector3>> loops;
    for (int i = 0; i < n; ++i) loops.push_back(Loop(i));
    return loops;
}

using Clock = std::chrono::steady_clock;

// Times the brains' and the agents' parts of each frame (see the header), in nanoseconds.
class PartClock : public engine::StepProbe {
public:
    const engine::Component* brains = nullptr;   // the update manager
    const engine::HostModule* agents = nullptr;  // the navigation module
    int64_t brainNs = 0, agentNs = 0;

    void Enter(const engine::Component& c) override {
        if (&c == brains) start_ = Clock::now();
    }
    void Leave(const engine::Component* c) override {
        if (c == brains) brainNs += Since(start_);
    }
    void Enter(const engine::HostModule& m) override {
        if (&m == agents) start_ = Clock::now();
    }
    void Leave(const engine::HostModule& m) override {
        if (&m == agents) agentNs += Since(start_);
    }
    static int64_t Since(Clock::time_point t) {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - t).count();
    }

private:
    Clock::time_point start_;
};

// Sends each bare agent that has reached its way point on to the next one.
[[gnu::noinline]] void DriveBareAgents(std::vector<engine::NavMeshAgent*>& agents,
                                       const std::vector<std::vector<Vector3>>& loops,
                                       std::vector<int>& next) {
    for (size_t i = 0; i < agents.size(); ++i)
        if (agents[i]->remainingDistance() < 0.6f) {
            int& k = next[i];
            k = k % kLoop + 1;
            agents[i]->SetDestination(loops[i][static_cast<size_t>(k)]);
        }
}

// One side of the comparison, set off and settled: a Host and, for the bare agents, what
// sends each agent round its loop.
struct Side {
    std::unique_ptr<PartClock> parts = std::make_unique<PartClock>();  // outlives the host
    std::unique_ptr<engine::Host> host;
    std::vector<std::vector<Vector3>> loops;
    std::vector<engine::NavMeshAgent*> agents;  // bare agents only
    std::vector<int> next;                      // the loop point each bare agent walks to

    void Frame() {
        host->Step(kDt);
        if (agents.empty()) return;
        const Clock::time_point t = Clock::now();
        DriveBareAgents(agents, loops, next);
        parts->brainNs += PartClock::Since(t);
    }
    // Puts the clock on the host's frame parts.
    void Watch() {
        auto* manager = engine::SceneObject::Find("UpdateManager");
        parts->brains = manager ? manager->GetComponent<UpdateManager>() : nullptr;
        parts->agents = host->GetModule<engine::NavModule>();
        if (!parts->brains || !parts->agents) {
            std::fprintf(stderr, "residents: no update manager or navigation module to time\n");
            std::exit(1);
        }
        host->world().SetStepProbe(parts.get());
    }
};

Side Residents(int n) {
    Side side;
    side.loops = Loops(n);
    Json scene = CityWithBrains();
    for (int i = 0; i < n; ++i) scene["objects"].push_back(Walker(i, side.loops[static_cast<size_t>(i)]));
    side.host = Boot(&scene);
    side.Watch();
    for (int i = 0; i < 30; ++i) side.Frame();  // settle onto the ground and set off
    return side;
}

Side BareAgents(int n) {
    Side side;
    side.loops = Loops(n);
    const Json fields = WalkerAgentFields();
    Json scene = CityWithBrains();
    for (int i = 0; i < n; ++i) {
        const Vector3 s = side.loops[static_cast<size_t>(i)][0];
        scene["objects"].push_back({{"name", "Agent " + std::to_string(i)},
                                    {"transform", {{"position", {s.x, s.y, s.z}}}},
                                    {"components", {{{"type", "NavMeshAgent"}, {"fields", fields}}}}});
    }
    side.host = Boot(&scene);
    for (int i = 0; i < n; ++i) {
        auto* o = engine::SceneObject::Find("Agent " + std::to_string(i));
        auto* a = o ? o->GetComponent<engine::NavMeshAgent>() : nullptr;
        if (!a) {
            std::fprintf(stderr, "bare agent %d missing\n", i);
            std::exit(1);
        }
        a->SetDestination(side.loops[static_cast<size_t>(i)][1]);
        side.agents.push_back(a);
    }
    side.next.assign(static_cast<size_t>(n), 1);
    side.Watch();
    for (int i = 0; i < 30; ++i) side.Frame();
    return side;
}

// The whole frame is the benchmark's time; the brains' and agents' part of it, in microseconds
// a frame, is its "parts" counter.
void Measure(benchmark::State& state, Side& side, int n) {
    side.parts->brainNs = side.parts->agentNs = 0;
    for (auto _ : state) side.Frame();
    const double frames = static_cast<double>(state.iterations());
    state.counters["parts"] = static_cast<double>(side.parts->brainNs + side.parts->agentNs) / 1000 / frames;
    state.counters["brains"] = static_cast<double>(side.parts->brainNs) / 1000 / frames;
    state.SetItemsProcessed(state.iterations() * n);
}

void BM_Residents(benchmark::State& state, int n) {
    Side side = Residents(n);
    Measure(state, side, n);
}

void BM_BareAgents(benchmark::State& state, int n) {
    Side side = BareAgents(n);
    Measure(state, side, n);
}

[[gnu::noinline]] void MeasuredFrames(Side& side, int frames) {
    for (int i = 0; i < frames; ++i) side.Frame();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 5 && std::strcmp(argv[1], "--profile") == 0) {
        const std::string which = argv[2];
        const int n = std::atoi(argv[3]), frames = std::atoi(argv[4]);
        if ((which != "residents" && which != "bare") || n <= 0 || frames <= 0) {
            std::fprintf(stderr, "usage: residents --profile residents|bare COUNT FRAMES\n");
            return 2;
        }
        Side side = which == "residents" ? Residents(n) : BareAgents(n);
        MeasuredFrames(side, frames);
        std::printf("%s %d: %d frames\n", which.c_str(), n, frames);
        return 0;
    }
    for (int n : {100, 300, 1000}) {
        const std::string size = std::to_string(n);
        for (auto* b : {benchmark::RegisterBenchmark(("BM_Residents_" + size).c_str(), BM_Residents, n),
                        benchmark::RegisterBenchmark(("BM_BareAgents_" + size).c_str(), BM_BareAgents, n)})
            b->Unit(benchmark::kMicrosecond)->Repetitions(bench::kRepetitions)->ReportAggregatesOnly(true);
    }
    bench::InitializeInterleaved(&argc, argv);
    bench::MedianReporter r;
    benchmark::RunSpecifiedBenchmarks(&r);
    benchmark::Shutdown();
    double first = 0, firstBare = 0, last = 0, lastBare = 0;
    std::printf("brains and agents (the figure the target is set on; microseconds a frame):\n");
    for (int n : {100, 300, 1000}) {
        const std::string ours = "BM_Residents_" + std::to_string(n),
                          bare = "BM_BareAgents_" + std::to_string(n);
        const double o = r.Counter(ours, "parts"), b = r.Counter(bare, "parts");
        std::printf(
            "  residents %d: %.1f us (%.3f us each; brains %.1f), bare agents %.1f us (%.3f us each; driving "
            "%.1f), ratio %.2f\n",
            n, o, o / n, r.Counter(ours, "brains"), b, b / n, r.Counter(bare, "brains"), bench::Ratio(o, b));
        if (n == 100) first = o / n, firstBare = b / n;
        if (n == 1000) last = o / n, lastBare = b / n;
    }
    std::printf("  cost each from 100 to 1000: residents %+.0f%%, bare agents %+.0f%%\n",
                first > 0 ? (last / first - 1) * 100 : 0,
                firstBare > 0 ? (lastBare / firstBare - 1) * 100 : 0);
    std::printf("whole frame (the residents' also holds their locomotion, puppet rigs and rig physics):\n");
    for (int n : {100, 300, 1000}) {
        const double ours = r.Real("BM_Residents_" + std::to_string(n)),
                     bare = r.Real("BM_BareAgents_" + std::to_string(n));
        std::printf(
            "  residents %d: %.1f us a frame (%.2f us each), bare agents %.1f us (%.2f us each), ratio "
            "%.2f\n",
            n, ours, ours / n, bare, bare / n, bench::Ratio(ours, bare));
    }
    std::printf(
        "(target: brains and agents ratio <= 1.50 at 300, and their cost each flat from 100 to 1000)\n");
    return 0;
}
