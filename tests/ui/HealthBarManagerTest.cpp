// Health bars: a pool of five bars handed to damaged targets, kept on a target hit again,
// returned after the display time (0.1 s for a dead target), bar 0 taken when the pool runs
// out, damage numbers only for damage 0 or more, and a target destroyed while its bar shows.
#include <gtest/gtest.h>

#include <string>

#include "TestHost.h"
#include "engine/core/SceneObject.h"
#include "engine/time/Time.h"
#include "engine/ui/Widgets.h"
#include "ui/HealthBarManager.h"

namespace {

using engine::SceneObject;

constexpr float kFrame = 0.02f;

std::string Scene(const std::string& managerFields) {
    std::string targets;
    for (int i = 0; i < 6; ++i)
        targets += R"(, {"name": "T)" + std::to_string(i) + R"(", "transform": {"position": [)" +
                   std::to_string(i) + R"(, 0, 0]}})";
    return R"({"objects": [
      {"name": "Cam", "tag": "MainCamera", "transform": {"position": [0, 0, -10]}, "components": [{"type": "Camera"}]},
      {"name": "Canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas"}], "children": [
        {"name": "Numbers", "components": [{"type": "RectTransform"}, {"type": "DamageNumberLayer", "fields": {"raycastTarget": false}}]},
        {"name": "Bars", "components": [{"type": "RectTransform"},
          {"type": "HealthBarManager", "fields": {"damageNumberManager": "../Numbers")" +
           managerFields + R"(}}]}]})" + targets + "]}";
}

class HealthBars : public ::testing::Test {
protected:
    void Boot(const std::string& managerFields = "") {
        ASSERT_TRUE(t.Start(Scene(managerFields)));
        t.Step(1, kFrame);  // the manager's Start builds the pool
        m = HealthBarManager::Instance();
        ASSERT_NE(m, nullptr);
        numbers = SceneObject::Find("Numbers")->GetComponent<engine::DamageNumberLayer>();
    }
    SceneObject* T(int i) { return SceneObject::Find(Numbered("T", i)); }
    // The bar index showing over `target`, or -1.
    int BarOf(SceneObject* target) {
        for (size_t i = 0; i < m->pool.size(); ++i)
            if (m->currentDisplayTarget[i].Get() == target && m->pool[i]->owner()->activeSelf())
                return static_cast<int>(i);
        return -1;
    }
    int Shown() {
        int n = 0;
        for (const auto& bar : m->pool) n += bar->owner()->activeSelf() ? 1 : 0;
        return n;
    }

    TestHost t;
    HealthBarManager* m = nullptr;
    engine::DamageNumberLayer* numbers = nullptr;
};

TEST_F(HealthBars, StartBuildsFiveHiddenBarsUnderTheManager) {
    Boot();
    ASSERT_EQ(m->pool.size(), 5u);
    for (const auto& bar : m->pool) {
        ASSERT_NE(bar.Get(), nullptr);
        EXPECT_EQ(bar->owner()->name(), "HealthBar");
        EXPECT_EQ(bar->owner()->transform()->parent(), m->transform());
        EXPECT_FALSE(bar->owner()->activeSelf());
    }
    EXPECT_EQ(m->currentDisplayTarget.size(), 5u);
    EXPECT_EQ(m->displayTimeCounter.size(), 5u);
}

TEST_F(HealthBars, SixTargetsWithinTheDisplayTimeTheSixthTakesBarZeroWithOneLogLine) {
    Boot();
    for (int i = 0; i < 6; ++i) HealthBarManager::DisplayHealthBar(T(i), 90 - i, 5, true);
    EXPECT_EQ(t.CountLogged("HealthBarのプールサイズが足りていません"), 1);
    EXPECT_EQ(BarOf(T(5)), 0);
    EXPECT_EQ(BarOf(T(0)), -1);
    for (int i = 1; i < 5; ++i) EXPECT_EQ(BarOf(T(i)), i);
    EXPECT_EQ(m->pool[0]->currentValue(), 85);
    // The sixth keeps bar 0 for its full display time, then every bar is free again.
    t.Step(8, kFrame);
    EXPECT_EQ(BarOf(T(5)), 0);
    t.Step(4, kFrame);
    EXPECT_EQ(Shown(), 0);
    for (const auto& bar : m->pool) EXPECT_EQ(bar->currentValue(), HealthBarManager::kFullValue);
}

TEST_F(HealthBars, ATargetHitAgainKeepsItsBarUntilTheDisplayTimeAfterTheLastHit) {
    Boot();
    HealthBarManager::DisplayHealthBar(T(0), 80, 20, false);
    t.Step(6, kFrame);  // 0.12 s
    HealthBarManager::DisplayHealthBar(T(0), 50, 30, false);
    EXPECT_EQ(BarOf(T(0)), 0);
    EXPECT_EQ(Shown(), 1);
    EXPECT_EQ(m->pool[0]->currentValue(), 50);
    t.Step(8, kFrame);  // 0.28 s after the first hit, 0.16 s after the last
    EXPECT_EQ(BarOf(T(0)), 0);
    t.Step(4, kFrame);
    EXPECT_EQ(BarOf(T(0)), -1);
}

TEST_F(HealthBars, ADamageNumberRisesOnlyForDamageZeroOrMore) {
    Boot();
    struct Case {
        float damage;
        int numbers;
    } cases[] = {{-1, 0}, {0, 1}, {12.5f, 1}};
    for (const Case& c : cases) {
        const int before = numbers->activeCount();
        HealthBarManager::DisplayHealthBar(T(0), 70, c.damage, true);
        EXPECT_EQ(numbers->activeCount() - before, c.numbers) << "damage " << c.damage;
        EXPECT_EQ(BarOf(T(0)), 0) << "the bar shows either way";
    }
}

TEST_F(HealthBars, HpZeroClosesTheBarAfterATenthOfASecond) {
    Boot();
    HealthBarManager::DisplayHealthBar(T(0), 0, 40, true);
    EXPECT_EQ(m->pool[0]->currentValue(), 0);
    t.Step(4, kFrame);
    EXPECT_EQ(BarOf(T(0)), 0);
    t.Step(2, kFrame);
    EXPECT_EQ(BarOf(T(0)), -1);
    EXPECT_EQ(m->pool[0]->currentValue(), HealthBarManager::kFullValue);
}

TEST_F(HealthBars, ABarStaysWhileThePauseHoldsTheCount) {
    Boot();
    HealthBarManager::DisplayHealthBar(T(0), 60, -1, true);
    engine::Time::SetTimeScale(0);
    t.Step(30, kFrame);
    EXPECT_EQ(BarOf(T(0)), 0);
    engine::Time::SetTimeScale(1);
    t.Step(12, kFrame);
    EXPECT_EQ(BarOf(T(0)), -1);
}

// A target destroyed while its bar shows: the bar stops following and stays where it stood
// for the rest of its time, then returns to the pool and serves the next target normally.
TEST_F(HealthBars, ATargetDestroyedWhileShownLeavesTheBarInPlaceUntilItsTimeEnds) {
    Boot();
    HealthBarManager::DisplayHealthBar(T(2), 30, 10, true);
    t.Step(1, kFrame);
    auto* follow = m->pool[0]->owner()->GetComponent<engine::FollowTarget>();
    ASSERT_NE(follow, nullptr);
    EXPECT_TRUE(follow->enabled());
    const engine::Vector3 stood = m->pool[0]->transform()->position();
    engine::Destroy(T(2));
    t.Step(1, kFrame);  // destroyed at the end of this frame
    ASSERT_EQ(T(2), nullptr);
    EXPECT_FALSE(m->currentDisplayTarget[0]);
    t.Step(1, kFrame);
    EXPECT_TRUE(m->pool[0]->owner()->activeSelf());
    EXPECT_FALSE(follow->enabled());
    EXPECT_EQ(m->pool[0]->transform()->position(), stood);
    t.Step(8, kFrame);
    EXPECT_FALSE(m->pool[0]->owner()->activeSelf());

    HealthBarManager::DisplayHealthBar(T(1), 40, 1, true);
    EXPECT_EQ(BarOf(T(1)), 0);
    EXPECT_TRUE(follow->enabled());
    EXPECT_EQ(follow->target.Get(), T(1)->transform());
}

// Hiding or disabling the manager stops its return routines and frees its bars, so no stale
// countdown later frees a bar another target has taken.
TEST_F(HealthBars, HidingTheManagerFreesItsBars) {
    Boot();
    for (bool wholeObject : {true, false}) {
        SCOPED_TRACE(wholeObject ? "object hidden" : "component disabled");
        HealthBarManager::DisplayHealthBar(T(0), 60, 1, true);
        if (wholeObject) {
            m->owner()->SetActive(false);
            HealthBarManager::DisplayHealthBar(T(2), 60, 1, true);  // ignored while hidden
            m->owner()->SetActive(true);
        } else {
            m->SetEnabled(false);
            HealthBarManager::DisplayHealthBar(T(2), 60, 1, true);
            m->SetEnabled(true);
        }
        EXPECT_EQ(Shown(), 0);
        HealthBarManager::DisplayHealthBar(T(1), 60, 1, true);
        EXPECT_EQ(BarOf(T(1)), 0);
        t.Step(6, kFrame);  // not yet at its 0.2 s
        EXPECT_EQ(Shown(), 1);
        t.Step(12, kFrame);
        EXPECT_EQ(Shown(), 0);
    }
}

TEST(HealthBarsWithoutPool, OnlyTheNumberShows) {
    for (const char* fields :
         {R"(, "objectPoolLength": 0)", R"(, "healthBarTemplate": "Prefabs/NoSuchBar")"}) {
        SCOPED_TRACE(fields);
        TestHost fresh;
        ASSERT_TRUE(fresh.Start(Scene(fields)));
        fresh.Step(1, kFrame);
        HealthBarManager* bars = HealthBarManager::Instance();
        ASSERT_NE(bars, nullptr);
        HealthBarManager::DisplayHealthBar(SceneObject::Find("T0"), 50, 3, true);
        HealthBarManager::DisplayHealthBar(nullptr, 50, 3, true);
        EXPECT_TRUE(bars->pool.empty());
        EXPECT_EQ(SceneObject::Find("Numbers")->GetComponent<engine::DamageNumberLayer>()->activeCount(), 1);
        fresh.Step(2, kFrame);
    }
}

TEST(HealthBarsInCity, TheHudHoldsTheManagerWithItsPoolAndTheNumberLayer) {
    TestHost t;
    ASSERT_TRUE(t.StartSceneFile("City"));
    t.Step(2);
    HealthBarManager* m = HealthBarManager::Instance();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->pool.size(), 5u);
    ASSERT_NE(m->damageNumberManager.Get(), nullptr);
    SceneObject* deer = SceneObject::Find("Deer");
    ASSERT_NE(deer, nullptr);
    HealthBarManager::DisplayHealthBar(deer, 75, 25, false);
    EXPECT_TRUE(m->pool[0]->owner()->activeInHierarchy());
    EXPECT_EQ(m->damageNumberManager->activeCount(), 1);
}

}  // namespace
