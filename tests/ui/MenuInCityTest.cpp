// The city's HUD: panels hidden at wake, the pause menu opened and closed through the menu
// manager, stick navigation and confirm while paused, and the panel animation table.
#include <gtest/gtest.h>

#include "TestHost.h"
#include "engine/data/Resources.h"
#include "engine/input/InputModule.h"
#include "engine/time/Time.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Canvas.h"
#include "flow/TimeScaleManager.h"
#include "framework/SaveKeyUtility.h"
#include "player/DBread.h"
#include "player/VorrelManager.h"
#include "ui/MenuManager.h"
#include "ui/SelectableButton.h"
#include "ui/TouchButtonManager.h"
#include "ui/UIAnimation.h"
#include "ui/UIManager.h"

namespace {

class HudInCity : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(t.StartSceneFile("City"));
        t.Step(2);
        ui = UIManager::Instance();
        ASSERT_NE(ui, nullptr);
        ASSERT_NE(MenuManager::Instance(), nullptr);
    }
    TestHost t;
    UIManager* ui = nullptr;
};

TEST_F(HudInCity, WakeHidesThePromptsAndKeepsTheMenuClosed) {
    for (auto* p : {&ui->RideButton, &ui->DiedPanel, &ui->WaitProduct, &ui->CautionZone_Reset, &ui->JumpButton}) {
        ASSERT_NE(p->Get(), nullptr);
        EXPECT_FALSE((*p)->IsActive());
    }
    EXPECT_TRUE(ui->ThirilLevel->IsActive());  // keeps its authored state
    EXPECT_FALSE(ui->CivilPanel->owner()->activeSelf());
    EXPECT_FALSE(MenuManager::IsOpen());
    EXPECT_NE(ui->FadeIn.Get(), nullptr);
}

TEST_F(HudInCity, MenuOpenPausesAndCloseResumes) {
    MenuManager::Instance()->DoMenu();
    EXPECT_TRUE(MenuManager::IsOpen());
    EXPECT_EQ(TimeScaleManager::TimeScale(), 0);
    EXPECT_FALSE(TouchButtonManager::Instance()->AllButtonsShown());
    EXPECT_GE(SelectableButtonManager::Instance()->SelectableButtonList.size(), 1u);
    MenuManager::Instance()->DoMenu();
    EXPECT_FALSE(MenuManager::IsOpen());
    EXPECT_EQ(TimeScaleManager::TimeScale(), 1);
    EXPECT_TRUE(TouchButtonManager::Instance()->AllButtonsShown());
    EXPECT_TRUE(SelectableButtonManager::Instance()->SelectableButtonList.empty());
}

TEST_F(HudInCity, ConfirmOnResumeClosesTheMenuWhilePaused) {
    MenuManager::Instance()->DoMenu(true);
    t.Step(2);
    ASSERT_EQ(TimeScaleManager::TimeScale(), 0);
    SelectableButton* current = SelectableButtonManager::Instance()->CurrentSelectedButton();
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(current->owner()->name(), "Resume Button");
    current->ChoosedEvent.Invoke();  // what the confirm press runs
    EXPECT_FALSE(MenuManager::IsOpen());
    EXPECT_EQ(TimeScaleManager::TimeScale(), 1);
}

// A fixture panel list for wrap-around: three buttons on a fresh panel.
TEST_F(HudInCity, SteppingWrapsAtBothEndsAndBadIndicesAreIgnored) {
    auto* panelObj = engine::SceneObject::Create("Panel");
    panelObj->AddComponent<engine::CanvasGroup>();
    std::vector<SelectableButton*> buttons;
    for (int i = 0; i < 3; ++i) {
        auto* b = engine::SceneObject::Create(Numbered("B", i));
        b->transform()->SetParent(panelObj->transform());
        buttons.push_back(b->AddComponent<SelectableButton>());
    }
    auto* panel = panelObj->AddComponent<SelectableButtonParent>();
    panel->SetActive(true);
    auto* m = SelectableButtonManager::Instance();
    ASSERT_EQ(m->SelectableButtonList.size(), 3u);
    SelectableButtonManager::Change(false);
    EXPECT_EQ(SelectableButtonManager::CurrentButtonIndex(), 2);
    SelectableButtonManager::Change(true);
    EXPECT_EQ(SelectableButtonManager::CurrentButtonIndex(), 0);
    for (int bad : {-1, 3, 99}) {
        SelectableButtonManager::Change(bad);
        SelectableButtonManager::CurrentButtonIndex(bad);
        EXPECT_EQ(SelectableButtonManager::CurrentButtonIndex(), 0);
    }
    // Opened twice, closed once: none of its buttons stays behind.
    panel->SetActive(true);
    EXPECT_EQ(m->SelectableButtonList.size(), 6u);
    panel->SetActive(false);
    EXPECT_TRUE(m->SelectableButtonList.empty());
}

TEST_F(HudInCity, PanelShowAndHideTable) {
    UIAnimation* p = ui->RideButton.Get();
    // Duration 0 and time scale 0: at once.
    p->duration = 0;
    p->SetActive(true);
    EXPECT_TRUE(p->IsActive());
    p->SetActive(false);
    EXPECT_FALSE(p->IsActive());
    p->duration = 0.3f;
    TimeScaleManager::ToZero();
    p->SetActive(true);
    EXPECT_TRUE(p->IsActive());
    EXPECT_EQ(p->transform()->localPosition(), p->originalLocalPosition);
    p->SetActive(false);
    EXPECT_FALSE(p->IsActive());
    TimeScaleManager::ToOne();

    // Tweened: shown at once, hidden when the tween ends; a second hide does not restart and a
    // show during the hide is ignored.
    p->SetActive(true);
    t.Step(20, 0.02f);
    EXPECT_TRUE(p->IsActive());
    p->SetActive(false);
    t.Step(8, 0.02f);
    const engine::Tween first = p->tweenerClose;
    p->SetActive(false);
    p->SetActive(true);
    EXPECT_TRUE(p->tweenerClose.IsPlaying());
    EXPECT_TRUE(first.IsPlaying());  // the same tween, still running
    t.Step(20, 0.02f);
    EXPECT_FALSE(p->IsActive());
}

TEST_F(HudInCity, ZonePromptVotesForTheActionButton) {
    auto* touch = TouchButtonManager::Instance();
    ui->ZoneButtonActive(true, ZoneType::TimeTravel);
    EXPECT_TRUE(ui->WaitProduct->IsActive());
    EXPECT_TRUE(touch->actionActive[2]);
    ui->ZoneButtonActive(true, ZoneType::ShowingLA);
    EXPECT_TRUE(touch->actionActive[5]);
    ui->ZoneButtonActive(false, ZoneType::Other);
    EXPECT_FALSE(touch->actionActiveCheck());
}

TEST_F(HudInCity, ALockedEditorAndABreadDeerLeaveTheActionButtonAlone) {
    auto* touch = TouchButtonManager::Instance();
    ASSERT_FALSE(SaveKeyUtility::IsReachedLV_B());
    touch->ButtonSetActive_Action(true, 0);
    ui->ZoneButtonActive(true, ZoneType::EnemyEditor);
    EXPECT_TRUE(ui->EnemyEditorVoice->IsActive());
    EXPECT_FALSE(touch->actionActive[2]);
    EXPECT_TRUE(touch->actionActive[0]);

    ui->ZoneButtonActive(true, ZoneType::Bread);
    EXPECT_TRUE(touch->actionActive[3]);
    VorrelManager::Instance()->DBreadScript->DeerIsBread = true;
    ui->ZoneButtonActive(true, ZoneType::Bread);
    EXPECT_FALSE(touch->actionActive[3]);
    EXPECT_FALSE(ui->CautionZone_Reset->IsActive());
    t.Step(20, 0.02f);
    EXPECT_FALSE(ui->EnemyEditorVoice->IsActive());  // its balloon slid away on entering
}

// The panel tweens count real time: a hide started just before a pause still ends during it.
TEST_F(HudInCity, AHideStartedBeforeAPauseEndsDuringIt) {
    UIAnimation* p = ui->RideButton.Get();
    p->SetActive(true);
    t.Step(20, 0.02f);
    p->SetActive(false);
    TimeScaleManager::ToZero();
    EXPECT_TRUE(p->IsActive());
    t.Step(20, 0.02f);
    EXPECT_FALSE(p->IsActive());
}

// A hide cut short by a pause, then a show: the old hide's tween must not switch the panel off.
TEST_F(HudInCity, AnImmediateChangeKillsTheRunningAnimation) {
    UIAnimation* p = ui->RideButton.Get();
    p->SetActive(true);
    t.Step(20, 0.02f);
    p->SetActive(false);  // the hide tween starts
    t.Step(2, 0.02f);
    TimeScaleManager::ToZero();
    p->SetActive(false);  // paused: off at once
    EXPECT_FALSE(p->IsActive());
    p->SetActive(true);  // paused: on at once, at its resting place
    t.Step(20, 0.02f);   // 0.4 s, past the end of the old hide
    EXPECT_TRUE(p->IsActive());
    EXPECT_EQ(p->transform()->localPosition(), p->originalLocalPosition);
    TimeScaleManager::ToOne();
}

// The on-screen Menu button feeds the "Menu" press: once the start delay is over it opens the
// pause menu on its first tab and pauses the game.
TEST_F(HudInCity, TheOnScreenMenuButtonOpensThePauseMenuOnItsFirstTab) {
    t.Step(130);  // past the two seconds before the menu button is live
    engine::SceneObject* button = engine::SceneObject::Find("Button_Menu");
    ASSERT_NE(button, nullptr);
    const engine::Vector3 at = button->transform()->position();
    auto touch = [&](float value) {
        std::string e = R"([{"frame": )" + std::to_string(engine::Time::frameCount() + 1) +
                        R"(, "device": "touch", "control": "0", "value": )" + std::to_string(value) +
                        R"(, "x": )" + std::to_string(at.x) + R"(, "y": )" + std::to_string(at.y) + "}]";
        std::vector<std::string> errors;
        auto events = engine::InputScript::Parse(engine::Json::parse(e), "test", errors);
        ASSERT_TRUE(errors.empty());
        t.host().GetModule<engine::InputModule>()->SetScript(std::move(events));
        t.Step();
    };
    touch(1);
    touch(0);
    EXPECT_TRUE(MenuManager::IsOpen());
    EXPECT_EQ(TimeScaleManager::TimeScale(), 0);
    EXPECT_FALSE(TouchButtonManager::Instance()->AllButtonsShown());
    auto* bar = ui->MenuParent->owner()->GetComponent<MenuBar>();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->currentIndex, 0);
    ASSERT_EQ(bar->Panels.size(), 3u);
    EXPECT_TRUE(bar->Panels[0]->activeSelf());
    EXPECT_FALSE(bar->Panels[1]->activeSelf());
}

TEST(MenuBarAlone, NoTabsDoesNothing) {
    TestHost t;
    ASSERT_TRUE(t.StartEmpty());
    auto* bar = engine::SceneObject::Create("Bar")->AddComponent<MenuBar>();
    t.Step();
    bar->Change(true);
    bar->Change(false);
    EXPECT_EQ(bar->currentIndex, 0);
}

}  // namespace

namespace {

TEST(UIManagerAlone, ZoneImagesAreFilledByTheScene) {
    TestHost t;
    ASSERT_TRUE(t.Start(R"({"objects": [
      {"name": "HUD", "components": [{"type": "RectTransform"}, {"type": "Canvas"},
        {"type": "UIManager", "fields": {"ZoneImages": [["Othello", "Othello Image"], [6, "Puzzle Image"]]}}],
       "children": [{"name": "Othello Image"}, {"name": "Puzzle Image"}]}]})"));
    UIManager* ui = UIManager::Instance();
    ASSERT_NE(ui, nullptr);
    ASSERT_EQ(ui->ZoneImages.size(), 2u);
    EXPECT_EQ(ui->ZoneImages[ZoneType::Othello]->name(), "Othello Image");
    EXPECT_EQ(ui->ZoneImages[ZoneType::AnimalPuzzle]->name(), "Puzzle Image");
}

}  // namespace
