/*
 * Checks the order in which UpdateManager calls its members and what happens when members come, go
 * or throw during a frame. Probes write their calls to a shared log, and the tests compare that
 * log with an exact sequence. A newly enabled member is pending at first; it is filed into the
 * bucket of its order after the UpdateMe walk and before the late walk. Its first frame therefore
 * holds a late call but no UpdateMe, which is why most tests run one step and clear the log before
 * measuring.
 */
#include "framework/UpdateManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "TestHost.h"
#include "UpdateProbe.h"
#include "engine/core/SceneObject.h"

namespace {

using Log = std::vector<std::string>;

// A scene with an UpdateManager and one probe object per entry: {label, order, enabled}.
struct ProbeSpec {
    std::string label;
    int order = 0;
    bool enabled = true;
};

// Each probe's label is also its object's name, so Probe can find it by object name and AnyProbe
// by label.
std::string SceneWith(const std::vector<ProbeSpec>& probes, bool withManager = true) {
    engine::Json objects = engine::Json::array();
    if (withManager)
        objects.push_back({{"name", "Loop"}, {"components", {{{"type", "UpdateManager"}}}}});
    for (const auto& p : probes)
        objects.push_back({{"name", p.label},
                           {"components",
                            {{{"type", "UpdateProbe"},
                              {"enabled", p.enabled},
                              {"fields", {{"label", p.label}, {"order", p.order}}}}}}});
    return engine::Json{{"objects", objects}}.dump();
}

class UpdateLoop : public ::testing::Test {
protected:
    void SetUp() override {
        UpdateProbe::Register();
        // Probes reach the log through a static pointer into this fixture, so TearDown must reset
        // it before the fixture dies; with null, a probe records nothing.
        UpdateProbe::log = &log;
    }
    void TearDown() override { UpdateProbe::log = nullptr; }

    // One fixed step per frame makes the three phases line up.
    static engine::HostConfig OneStepPerFrame() {
        engine::HostConfig c = TestHost::Defaults();
        c.frameDelta = 0.02f;
        return c;
    }
    static UpdateProbe* Probe(const std::string& label) {
        auto* o = engine::SceneObject::Find(label);
        return o ? o->GetComponent<UpdateProbe>() : nullptr;
    }
    static UpdateProbe* AnyProbe(const std::string& label) {  // also on inactive objects
        for (auto* p : engine::FindObjectsOfType<UpdateProbe>(true))
            if (p->label == label) return p;
        return nullptr;
    }
    // Drops the fixed-step entries, whose number per frame depends on the frame length, and keeps
    // the order of the rest. The last character of an entry is its phase letter.
    Log UAndL() const {
        Log out;
        for (const auto& e : log)
            if (e.back() != 'F') out.push_back(e);
        return out;
    }
    Log log;
};

struct MutationCase {
    const char* name;
    std::vector<ProbeSpec> probes;
    std::function<void()> arm;  // sets up what happens during the first measured frame
    Log frame1;
    Log frame2;
    size_t bucket0After;  // entries left in bucket 0 after the first measured frame
};

TEST_F(UpdateLoop, MutationsDuringTheWalkFollowTheFilingRules) {
    const std::vector<MutationCase> cases = {
        {"a component disabling a later one of its bucket: the later one is skipped",
         {{"A"}, {"B"}, {"C"}},
         [] { Probe("A")->onUpdate = [] { Probe("C")->SetEnabled(false); }; },
         {"A.U", "B.U", "A.L", "B.L"},
         {"A.U", "B.U", "A.L", "B.L"},
         2},
        {"a component disabling an earlier one: nothing skipped or called twice",
         {{"A"}, {"B"}, {"C"}},
         [] { Probe("B")->onUpdate = [] { Probe("A")->SetEnabled(false); }; },
         {"A.U", "B.U", "C.U", "B.L", "C.L"},
         {"B.U", "C.U", "B.L", "C.L"},
         2},
        {"a component enabled from UpdateMe: late call now, UpdateMe from the next frame",
         {{"A"}, {"B"}, {"C", 0, false}},
         [] { Probe("A")->onUpdate = [] { AnyProbe("C")->SetEnabled(true); }; },
         {"A.U", "B.U", "A.L", "B.L", "C.L"},
         {"A.U", "B.U", "C.U", "A.L", "B.L", "C.L"},
         3},
        {"disable then enable in one frame: once, at the end of its bucket",
         {{"A"}, {"B"}, {"C"}},
         [] {
             Probe("A")->onUpdate = [] {
                 // Disabling gives up B's place and enabling makes it pending again, so B is filed
                 // behind C. B misses this frame's UpdateMe but gets its late call, and the order
                 // stays A, C, B from then on.
                 Probe("B")->SetEnabled(false);
                 Probe("B")->SetEnabled(true);
             };
         },
         {"A.U", "C.U", "A.L", "C.L", "B.L"},
         {"A.U", "C.U", "B.U", "A.L", "C.L", "B.L"},
         3},
        {"enable then disable before filing: never called",
         {{"A"}, {"B"}, {"C", 0, false}},
         [] {
             Probe("A")->onUpdate = [] {
                 // C is only pending at this point, so disabling it has to withdraw it from the
                 // pending list; otherwise it would be filed after the walk and get a late call.
                 AnyProbe("C")->SetEnabled(true);
                 AnyProbe("C")->SetEnabled(false);
             };
         },
         {"A.U", "B.U", "A.L", "B.L"},
         {"A.U", "B.U", "A.L", "B.L"},
         2},
        {"bucket 4 is registered but never called",
         {{"A"}, {"B", 4}},
         [] {},
         {"A.U", "A.L"},
         {"A.U", "A.L"},
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        TestHost t;
        ASSERT_TRUE(t.Start(SceneWith(c.probes)));
        t.Step();  // files the probes enabled at load
        c.arm();
        // Discards the late calls of the filing frame, so that frame1 holds the measured frame
        // alone.
        log.clear();
        t.Step();
        EXPECT_EQ(UAndL(), c.frame1);
        EXPECT_EQ(UpdateManager::Instance()->Buckets()[0].size(), c.bucket0After);
        log.clear();
        t.Step();
        // A probe's action runs once and clears itself, so this second frame shows the order that
        // the change left behind.
        EXPECT_EQ(UAndL(), c.frame2);
    }
}

TEST_F(UpdateLoop, LowerBucketRunsFirstInEveryPhase) {
    TestHost t(OneStepPerFrame());
    // The scene lists the higher bucket first, so load order alone would give the opposite result.
    ASSERT_TRUE(t.Start(SceneWith({{"Three", 3}, {"Zero", 0}})));
    t.Step();
    log.clear();
    t.Step();
    EXPECT_EQ(log, (Log{"Zero.F", "Three.F", "Zero.U", "Three.U", "Zero.L", "Three.L"}));
}

TEST_F(UpdateLoop, BucketFourIsRemovedNormally) {
    TestHost t;
    ASSERT_TRUE(t.Start(SceneWith({{"Parked", 4}})));
    t.Step();
    ASSERT_EQ(UpdateManager::Instance()->Buckets()[4].size(), 1u);
    Probe("Parked")->SetEnabled(false);
    t.Step();
    EXPECT_TRUE(UpdateManager::Instance()->Buckets()[4].empty());
    // The log was never cleared, so this covers the filing frame too: a member of bucket 4 doesn't
    // even get the first late call.
    EXPECT_TRUE(log.empty());
}

TEST_F(UpdateLoop, WithoutAManagerRegistrationDoesNothing) {
    TestHost t;
    ASSERT_TRUE(t.Start(SceneWith({{"A"}, {"B", 2}}, /*withManager=*/false)));
    t.Step(3);
    Probe("A")->SetEnabled(false);
    Probe("A")->SetEnabled(true);
    t.Step(2);
    // Covers all five frames, including those after the probe was disabled and enabled again.
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(UpdateManager::Instance(), nullptr);
}

TEST_F(UpdateLoop, ClearListKeepsBucketOneAndThePendingList) {
    TestHost t;
    ASSERT_TRUE(t.Start(SceneWith({{"Zero", 0}, {"One", 1}, {"Two", 2}, {"Four", 4}, {"Late", 0, false}})));
    t.Step();
    UpdateManager* m = UpdateManager::Instance();
    AnyProbe("Late")->SetEnabled(true);  // pending until the next per-frame step
    m->ClearList();
    for (int b : {0, 2, 3, 4}) EXPECT_TRUE(m->Buckets()[static_cast<size_t>(b)].empty()) << "bucket " << b;
    EXPECT_EQ(m->Buckets()[1].size(), 1u);
    log.clear();
    t.Step();
    // "Late" was pending, not in a bucket, when the lists were cleared, so it survives. It is
    // filed into bucket 0 after the UpdateMe walk, hence no "Late.U", and its late call comes
    // before that of bucket 1.
    EXPECT_EQ(UAndL(), (Log{"One.U", "Late.L", "One.L"}));
}

TEST_F(UpdateLoop, AFailingHookEndsThatPhaseForTheFrame) {
    TestHost t;
    ASSERT_TRUE(t.Start(SceneWith({{"A"}, {"B"}, {"C", 0, false}})));
    t.Step();
    Probe("A")->onUpdate = [] {
        // C is enabled before the throw, so it is already pending when the phase breaks off.
        AnyProbe("C")->SetEnabled(true);
        // The probe clears its action before running it, so the next frame doesn't throw again.
        throw std::runtime_error("boom");
    };
    log.clear();
    t.Step();
    // B's UpdateMe and the filing of C wait for the next frame; the late walk still runs.
    EXPECT_EQ(UAndL(), (Log{"A.U", "A.L", "B.L"}));
    log.clear();
    t.Step();
    EXPECT_EQ(UAndL(), (Log{"A.U", "B.U", "A.L", "B.L", "C.L"}));
}

TEST_F(UpdateLoop, OrderChangedWhileEnabledStillLeavesItsBucket) {
    TestHost t;
    ASSERT_TRUE(t.Start(SceneWith({{"A", 1}, {"B", 1}})));
    t.Step();
    UpdateProbe* a = Probe("A");
    a->UpdateOrder(3);  // misuse: the loop must still forget it
    // A was filed in bucket 1 but now reports order 3, so removal can't rely on the current order.
    // A stale entry in bucket 1 would point to a destroyed component. The pointer a must not be
    // used after this line.
    engine::DestroyImmediate(a->owner());
    log.clear();
    t.Step();
    EXPECT_EQ(UAndL(), (Log{"B.U", "B.L"}));
    EXPECT_EQ(UpdateManager::Instance()->Buckets()[1].size(), 1u);
}

TEST_F(UpdateLoop, OrderOutsideTheBucketsIsParkedAndLoggedOnce) {
    TestHost t;
    ASSERT_TRUE(t.Start(SceneWith({{"High", 9}, {"Low", -1}, {"A"}})));
    t.Step(2);
    // Frame one files A after the UpdateMe walk, giving only "A.L"; frame two gives "A.U" and
    // "A.L". The two parked probes add nothing.
    EXPECT_EQ(UAndL(), (Log{"A.L", "A.U", "A.L"}));
    EXPECT_EQ(UpdateManager::Instance()->Buckets()[4].size(), 2u);
    // Two probes have a bad order, 9 and -1, but the message appears once for both.
    EXPECT_EQ(t.CountLogged("outside 0-4"), 1);
    Probe("High")->SetEnabled(false);
    Probe("Low")->SetEnabled(false);
    t.Step();
    // Removal must find the parked probes in bucket 4 although their own orders name no bucket.
    EXPECT_TRUE(UpdateManager::Instance()->Buckets()[4].empty());
}

}  // namespace
