// The music-time debug text: shows the sensor's remaining time, and removes itself without one.
#include "audio/BGMVolumeTimeUI.h"

#include <gtest/gtest.h>

#include "TestHost.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Text.h"
#include "player/DeerParts.h"
#include "player/VorrelManager.h"

namespace {

// A sensor whose remaining time the test sets by hand.
struct FixedChecker : DEnemyChecker {
    float remain = 0;
    float RemainTime() const override { return remain; }
};

// -3.06 becoming -3.1 shows rounding to the nearest tenth; cutting digits off would give -3.0.
TEST(BGMVolumeTimeUI, FormatsWithOneDecimal) {
    EXPECT_EQ(BGMVolumeTimeUI::Format(12.34f), "BGM:12.3");
    EXPECT_EQ(BGMVolumeTimeUI::Format(0), "BGM:0.0");
    EXPECT_EQ(BGMVolumeTimeUI::Format(-3.06f), "BGM:-3.1");
}

TEST(BGMVolumeTimeUI, ShowsTheSensorsRemainingTimeEveryFrame) {
    TestHost t{TestHost::WithStartupHooks()};
    ASSERT_TRUE(t.StartEmpty());
    FixedChecker checker;
    // 4.25 is exact in binary and lies midway between two tenths; the expected 4.2 is the tie
    // going to the even digit.
    checker.remain = 4.25f;
    engine::SceneObject* o = engine::SceneObject::Create("BGMTime");
    auto* text = o->AddComponent<engine::Text>();
    auto* ui = o->AddComponent<BGMVolumeTimeUI>();
    ui->dEnemyChecker = &checker;
    t.Step(2);
    EXPECT_EQ(text->text, "BGM:4.2");
    checker.remain = 1.5f;
    t.Step();
    EXPECT_EQ(text->text, "BGM:1.5");
    // The component points at checker, which lives on this stack frame and dies before the host,
    // so the object has to go first.
    engine::DestroyImmediate(o);
}

TEST(BGMVolumeTimeUI, RemovesItselfWithoutADeer) {
    TestHost t{TestHost::WithStartupHooks()};
    ASSERT_TRUE(t.StartEmpty());
    engine::SceneObject* o = engine::SceneObject::Create("BGMTime");
    o->AddComponent<engine::Text>();
    o->AddComponent<BGMVolumeTimeUI>();
    t.Step(2);
    EXPECT_EQ(o->GetComponent<BGMVolumeTimeUI>(), nullptr);
}

TEST(BGMVolumeTimeUI, ShowsTheCityDeersMusicSensor) {
    TestHost t;
    ASSERT_TRUE(t.StartSceneFile("City"));
    t.Step(2);
    engine::SceneObject* panel = nullptr;
    for (auto* ui : engine::FindObjectsOfType<BGMVolumeTimeUI>(true)) panel = ui->owner();
    ASSERT_NE(panel, nullptr);
    // Both the panel and its parent are switched on, since an object under an inactive parent does
    // not run.
    panel->SetActive(true);
    panel->parent()->SetActive(true);
    t.Step(2);
    // Fetched again after the frames, because the component removes itself when it has no sensor.
    const BGMVolumeTimeUI* ui = panel->GetComponent<BGMVolumeTimeUI>();
    ASSERT_NE(ui, nullptr);
    ASSERT_NE(VorrelManager::Instance(), nullptr);
    // Checked apart from the comparison, since two null pointers would compare equal.
    EXPECT_NE(ui->dEnemyChecker, nullptr);
    EXPECT_EQ(ui->dEnemyChecker, VorrelManager::Instance()->DEnemyCheckerScript);
}

}  // namespace
