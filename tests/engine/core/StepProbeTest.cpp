/*
 * Checks that a step probe sees component hooks and module calls in pairs, and nothing once it is
 * removed. Hooked and Probe write to the same list, so the order of entries shows the probe's
 * calls wrapping each hook.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "TestHost.h"
#include "engine/core/HostModule.h"
#include "engine/core/SceneObject.h"
#include "engine/core/StepProbe.h"
#include "engine/data/ComponentRegistry.h"

namespace {

std::vector<std::string>* g_events = nullptr;

struct Hooked : engine::Component {
    void Update() override { g_events->push_back("Update"); }
    void LateUpdate() override { g_events->push_back("LateUpdate"); }
};

// Notes each hook's component and the physics and navigation modules' calls.
struct Probe : engine::StepProbe {
    // Hooks of other components are ignored, which keeps the expected list exact.
    const engine::Component* watched = nullptr;
    // Goes up on entering a module and down on leaving, so zero after a frame means the calls were
    // balanced.
    int open = 0;
    void Enter(const engine::Component& c) override {
        if (&c == watched) g_events->push_back("enter");
    }
    void Leave(const engine::Component* c) override {
        if (c == watched) g_events->push_back("leave");
    }
    void Enter(const engine::HostModule& m) override {
        ++open;
        const std::string name = m.Name();
        if (name == "physics" || name == "nav") g_events->push_back(name);
    }
    void Leave(const engine::HostModule&) override { --open; }
};

TEST(StepProbe, SeesEachHookAndModuleCallOfAFrameAndNothingOnceCleared) {
    std::vector<std::string> events;
    g_events = &events;
    engine::ComponentRegistry::Register<Hooked>("StepProbeHooked");
    TestHost t;
    ASSERT_TRUE(t.StartEmpty());
    auto* hooked = engine::SceneObject::Create("Hooked")->AddComponent<Hooked>();
    t.Step();  // Start runs
    // Drops the updates of the warm-up frame, which ran before the probe was set.
    events.clear();

    Probe probe;
    probe.watched = hooked;
    t.host().world().SetStepProbe(&probe);
    t.Step(1, 0.02f);  // one fixed step
    // Physics in each of its phases (poll, simulate, after, tween, animate, render, end); nav
    // likewise; the hooks wrapped.
    std::vector<std::string> hooks, modules;
    // Splits the list because module entries fall between the hooks; each part keeps its own
    // order.
    for (const auto& e : events) (e == "physics" || e == "nav" ? modules : hooks).push_back(e);
    EXPECT_EQ(hooks, (std::vector<std::string>{"enter", "Update", "leave", "enter", "LateUpdate", "leave"}));
    EXPECT_EQ(std::count(modules.begin(), modules.end(), "physics"), 7);
    EXPECT_EQ(std::count(modules.begin(), modules.end(), "nav"), 7);
    EXPECT_EQ(probe.open, 0);

    // The probe is declared after the host and so dies first; the world must let go of it before
    // then.
    t.host().world().SetStepProbe(nullptr);
    events.clear();
    t.Step(1, 0.02f);
    EXPECT_EQ(events, (std::vector<std::string>{"Update", "LateUpdate"}));
    // Hooked writes through this pointer without a check, so no step may follow.
    g_events = nullptr;
}

}  // namespace
