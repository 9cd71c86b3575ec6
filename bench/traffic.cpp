// Traffic: cars driving their node paths (a loop of plain and curve nodes each, with a smooth
// stop), per-frame cost of the whole host step for 50, 100, 200 and 500 cars. items_per_second
// counts cars stepped: it stays flat across the counts when the cost grows linearly.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/app/Host.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/data/Json.h"
#include "framework/Game.h"
#include "world/CarPath.h"

namespace {

// One square loop of side 40 around (x, z): a plain node mid-way on each side, a curve node at
// each corner, a smooth stop on the first side.
void AddCar(int index, float x, float z) {
    using engine::SceneObject;
    using engine::Vector3;
    SceneObject* parent = SceneObject::Create("Nodes " + std::to_string(index));
    SceneObject* car = SceneObject::Create("Car " + std::to_string(index));
    const Vector3 corners[] = {{x, 0, z}, {x + 40, 0, z}, {x + 40, 0, z + 40}, {x, 0, z + 40}};
    std::vector<NodeScript*> nodes;
    for (int side = 0; side < 4; ++side) {
        const Vector3 a = corners[side], b = corners[(side + 1) % 4];
        for (int k = 0; k < 3; ++k) {
            SceneObject* n = SceneObject::Create("Node");
            n->transform()->SetParent(parent->transform(), false);
            auto* s = n->AddComponent<NodeScript>();
            s->Speed = 14;
            s->Car = car;
            if (k == 0) n->transform()->SetPosition(Vector3::Lerp(a, b, 0.5f));
            if (k == 1) {
                n->transform()->SetPosition(Vector3::Lerp(a, b, 0.8f));
                s->StopPoint = s->SmoothStopping = side == 0;
            }
            if (k == 2) {
                n->transform()->SetPosition(b);
                s->CurvePoint = true;
                s->CurveStartPoint = Vector3::Lerp(b, a, 0.1f);
                s->CurveEndPoint = Vector3::Lerp(b, corners[(side + 2) % 4], 0.1f);
            }
            nodes.push_back(s);
        }
    }
    auto* path = car->AddComponent<CarPath>();
    for (NodeScript* s : nodes) path->Nodes.emplace_back(s->owner());
    path->NodeParent = parent;
    car->transform()->SetPosition(nodes.front()->transform()->position());
}

void BM_Traffic(benchmark::State& state) {
    const int cars = static_cast<int>(state.range(0));
    engine::Log::SetQuiet(true);
    RegisterGame();
    engine::HostConfig c;
    c.runStartupHooks = false;
    c.dataDir = "/tmp/antler-bench";
    auto host = std::make_unique<engine::Host>(c);
    host->StartWithScene(engine::Json::parse(R"({"objects": []})"));
    for (int i = 0; i < cars; ++i)
        AddCar(i, static_cast<float>(i % 25) * 50, static_cast<float>(i / 25) * 50);
    for (int i = 0; i < 60; ++i) host->Step(1.0f / 60);  // started and driving
    for (auto _ : state) host->Step(1.0f / 60);
    // Cars per second of stepping: flat across the counts when the cost is linear.
    state.SetItemsProcessed(state.iterations() * cars);
}
BENCHMARK(BM_Traffic)->Arg(50)->Arg(100)->Arg(200)->Arg(500)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
