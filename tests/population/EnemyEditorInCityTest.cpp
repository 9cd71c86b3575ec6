// The opponent-count editor in the real city, through the real input path:
// tests/fixtures/enemy-editor.json walks the deer into the editor's zone (level B reached),
// presses Mount to open the panel, clicks the level-D police-car field, types 5 with return and
// clicks CLOSE. Level D's wave then sends five police cars instead of the table's three. With
// ANTLER_SHOT_DIR set the run is drawn offscreen and a few frames are written there.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "TestHost.h"
#include "engine/core/SceneObject.h"
#include "engine/input/InputModule.h"
#include "engine/render/RenderModule.h"
#include "engine/save/SaveFile.h"
#include "engine/time/Time.h"
#include "engine/ui/InputField.h"
#include "flow/CityTimelineManager.h"
#include "flow/ThrillManager.h"
#include "flow/TimeScaleManager.h"
#include "flow/ZoneManager.h"
#include "framework/SaveKeyUtility.h"
#include "framework/SpawnParentManager.h"
#include "population/EnemyEditorManager.h"
#include "population/EnemyManager.h"

namespace {

TEST(EnemyEditorInCity, ACountTypedIntoThePanelIsSentByTheNextWave) {
    const char* shots = std::getenv("ANTLER_SHOT_DIR");
    TestHost t(TestHost::StartingOn("City", shots));
    std::string error;
    ASSERT_TRUE(t.host().GetModule<engine::InputModule>()->LoadScript(
        std::string(ANTLER_TEST_FIXTURES) + "/enemy-editor.json", error))
        << error;
    ASSERT_TRUE(t.StartFromBuildList());
    engine::SaveFile::DeleteFile();
    engine::SaveFile::Save(SaveKeyUtility::FirstPlay, false);
    engine::SaveFile::Save(SaveKeyUtility::ReachedLV_B, true);
    engine::SaveFile::Save(SaveKeyUtility::CurrentZoneType,
                           ZoneType::EnemyEditor);  // the deer starts by the zone
    auto capture = [&](const char* name) {
        if (shots) engine::ScreenCapture::CaptureScreenshot(std::string(shots) + "/" + name + ".png");
    };
    auto stepTo = [&](uint64_t frame) {
        while (engine::Time::frameCount() < frame) t.Step();
    };
    engine::SceneObject* fieldObject = engine::SceneObject::Find("Count D Car_Panda");
    ASSERT_NE(fieldObject, nullptr);
    auto* field = fieldObject->GetComponent<engine::InputField>();
    ASSERT_NE(field, nullptr);

    stepTo(58);
    EXPECT_EQ(ZoneManager::CurrentZoneType(), ZoneType::EnemyEditor) << "the deer walked into the zone";
    EXPECT_FALSE(EnemyEditorManager::IsOpen());
    stepTo(66);
    EXPECT_TRUE(EnemyEditorManager::IsOpen()) << "Mount in the zone opens the panel";
    EXPECT_EQ(TimeScaleManager::TimeScale(), 0);
    EXPECT_EQ(field->text(), "3") << "the table's count";
    capture("editor-1-open");

    stepTo(86);
    EXPECT_TRUE(field->isFocused()) << "the click focused the field";
    stepTo(100);
    EXPECT_EQ(field->text(), "5");
    EXPECT_TRUE(field->isFocused());
    capture("editor-2-typed");
    stepTo(114);
    EXPECT_FALSE(field->isFocused()) << "return ends the edit";
    EXPECT_EQ(EnemyEditorManager::Count(3, DisasterLevel::D, EnemyType::Car_Panda), 5);
    EXPECT_EQ(EnemyEditorManager::Count(4, DisasterLevel::C, EnemyType::Car_Panda), 4)
        << "other fields keep theirs";

    stepTo(128);
    EXPECT_FALSE(EnemyEditorManager::IsOpen()) << "CLOSE";
    EXPECT_EQ(TimeScaleManager::TimeScale(), 1);

    // Eight broken things reach D: its cut-scene's last moment, then its wave.
    for (int i = 0; i < 8; ++i) ThrillManager::Instance()->AddThrill(1 + 0.3f);
    ASSERT_EQ(ThrillManager::Instance()->CurrentDisasterLV, DisasterLevel::D);
    CityTimelineManager* timeline = CityTimelineManager::Instance();
    int frames = 0;
    while (!timeline->IsTimelinePlaying() && frames++ < 40) t.Step();
    while (timeline->IsTimelinePlaying() && frames++ < 120) t.Step();
    t.Step(10);
    EXPECT_EQ(SpawnParentManager::Instance()->Enemies->childCount(), 5);
    EXPECT_EQ(EnemyManager::Instance()->EnemyCount, 5);
    capture("editor-3-wave");
    t.Step();  // the capture is written at the end of the frame
}

// The future city's panel has its own columns: the future waves' kinds, with the future
// table's counts, saved through the same editor.
TEST(EnemyEditorInCity, TheFuturePanelShowsTheFutureKindsAndSavesThroughTheEditor) {
    TestHost t(TestHost::StartingOn("City Future"));
    ASSERT_TRUE(t.StartFromBuildList());
    engine::SaveFile::DeleteFile();
    engine::SaveFile::Save(SaveKeyUtility::FirstPlay, false);
    t.Step(2);
    ASSERT_NE(EnemyEditorManager::Instance(), nullptr);
    auto field = [](const char* name) {
        engine::SceneObject* o = engine::SceneObject::Find(name);
        return o ? o->GetComponent<engine::InputField>() : nullptr;
    };
    ASSERT_NE(field("Count D Car_Panda_2"), nullptr);
    EXPECT_EQ(field("Count D Car_Panda_2")->text(), "3");
    EXPECT_EQ(field("Count B Koala_Big_Future_Mini")->text(), "3");
    EXPECT_EQ(field("Count D Car_Panda"), nullptr) << "no column of the normal era's kinds";
    engine::InputField* input = field("Count A BigSaru");
    input->ActivateInputField();
    EXPECT_FALSE(input->isFocused()) << "the closed panel takes no typing";
    EnemyEditorManager::Instance()->PanelOpen();
    input->ActivateInputField();
    input->ProcessTyped("4\n");
    EXPECT_EQ(EnemyEditorManager::Count(1, DisasterLevel::A, EnemyType::BigSaru), 4);
}

}  // namespace
