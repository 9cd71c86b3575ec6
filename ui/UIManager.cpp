/*
 * Sets which parts of the scene's UI are visible at the start, switches the whole UI on and off,
 * and turns entering or leaving a zone into notices and touch action votes. Panels are hidden in
 * two ways: the list version of SetActive toggles the objects at once, while zone notices go
 * through UIAnimation and slide. The canvas and the touch layer are switched together. Zone votes
 * go to TouchButtonManager, which decides whether the action button stays visible.
 */
#include "ui/UIManager.h"

#include "engine/core/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "framework/DataAssetManager.h"
#include "framework/DataAssets.h"
#include "framework/SaveKeyUtility.h"
#include "player/DBread.h"
#include "player/VorrelManager.h"
#include "ui/SelectableButton.h"
#include "ui/TouchButtonManager.h"
#include "ui/UIAnimation.h"

void UIManager::Describe(engine::Schema<UIManager>& s) {
    s.Field("MenuParent", &UIManager::MenuParent);
    s.Field("EnemyEditorParent", &UIManager::EnemyEditorParent);
    s.Field("ShotTargetImage", &UIManager::ShotTargetImage);
    s.Field("HPBar", &UIManager::HPBar);
    s.Field("RideButton", &UIManager::RideButton);
    s.Field("GetOffButton", &UIManager::GetOffButton);
    s.Field("HaveButton", &UIManager::HaveButton);
    s.Field("GetUpButton", &UIManager::GetUpButton);
    s.Field("DiedPanel", &UIManager::DiedPanel);
    s.Field("ZoneButton", &UIManager::ZoneButton);
    s.Field("EquipButton", &UIManager::EquipButton);
    s.Field("UnequipButton", &UIManager::UnequipButton);
    s.Field("DevelopperComment", &UIManager::DevelopperComment);
    s.Field("EnemyEditorVoice", &UIManager::EnemyEditorVoice);
    s.Field("UnderDevMark", &UIManager::UnderDevMark);
    s.Field("DebugPanel", &UIManager::DebugPanel);
    s.Field("CivilButtonsPanel", &UIManager::CivilButtonsPanel);
    s.Field("TutorialPanel", &UIManager::TutorialPanel);
    s.Field("ThirilLevel", &UIManager::ThirilLevel);
    s.Field("TargetRobo", &UIManager::TargetRobo);
    s.Field("RoboButton", &UIManager::RoboButton);
    s.Field("CamDistanceButton", &UIManager::CamDistanceButton);
    s.Field("CautionZone_Reset", &UIManager::CautionZone_Reset);
    s.Field("CautionZone_Dog", &UIManager::CautionZone_Dog);
    s.Field("CautionZone_TimeTravel", &UIManager::CautionZone_TimeTravel);
    s.Field("BeDeerButton", &UIManager::BeDeerButton);
    s.Field("JumpButton", &UIManager::JumpButton);
    s.Field("UpDownButton", &UIManager::UpDownButton);
    s.Field("FlightUnitButton", &UIManager::FlightUnitButton);
    s.Field("WaitProduct", &UIManager::WaitProduct);
    s.Field("WeaponSaveButton", &UIManager::WeaponSaveButton);
    s.Field("CivilPanel", &UIManager::CivilPanel);
    s.Field("CivilDeerifyTexts", &UIManager::CivilDeerifyTexts);
    s.Field("UnequipTimer", &UIManager::UnequipTimer);
    s.Field("ZoneImages", &UIManager::ZoneImages);
    s.Field("FadeIn", &UIManager::FadeIn);
    s.Field("MissileTargetParent", &UIManager::MissileTargetParent);
}

void UIManager::Awake() {
    // The base call has to come first, because the check below relies on the instance being
    // settled.
    SingletonSerializedComponent<UIManager>::Awake();
    if (instance.Get() != this) return;  // a duplicate destroys itself
    // CanvasEnabled reaches the canvas through this member, so it must be set before that call or
    // the setting would be skipped silently.
    Canvas = owner()->GetComponent<engine::Canvas>();
    const VORRELSettingScriptable* settings = DataAssetManager::VORRELSetting();
    // Without a settings asset the UI is shown.
    CanvasEnabled(settings ? settings->UIActive : true);
    // These panels vanish without a slide, and their UIAnimation setup has not run yet; it happens
    // on the first animated call. Panels not listed, such as MenuParent and TutorialPanel, are not
    // touched here.
    SetActive(false, {RideButton,        GetOffButton,     HaveButton,         GetUpButton,      DiedPanel,
                      ZoneButton,        EquipButton,      UnequipButton,      DevelopperComment, EnemyEditorVoice,
                      UnderDevMark,      DebugPanel,       CivilButtonsPanel,  TargetRobo,       RoboButton,
                      CamDistanceButton, CautionZone_Reset, CautionZone_Dog,   BeDeerButton,     CautionZone_TimeTravel,
                      JumpButton,        UpDownButton,     FlightUnitButton,   WaitProduct});
    // CivilPanel is held as a RectTransform and not a UIAnimation, so it cannot go in the list
    // above.
    if (engine::RectTransform* civil = CivilPanel.Get()) civil->owner()->SetActive(false);
    if (engine::Transform* missiles = MissileTargetParent.Get())
        for (int i = 0; i < missiles->childCount(); ++i) missiles->GetChild(i)->owner()->SetActive(false);
}

void UIManager::CanvasEnabled(bool enabled) {
    // The two halves are independent: a scene without a touch layer still switches its canvas, and
    // the other way round.
    if (UIManager* ui = Instance(); ui && ui->Canvas) ui->Canvas->SetEnabled(enabled);
    if (TouchButtonManager* touch = TouchButtonManager::Instance()) {
        touch->AllButtonSetActive(enabled);
        // Toggles are finished only when hiding, so a dash or attack left on does not carry over
        // to when the controls return. Showing again does not switch them back on.
        if (!enabled) touch->FinishAll();
    }
}

void UIManager::SetActive(bool active, const std::vector<engine::Ref<UIAnimation>>& list) {
    // Works on the object and not through UIAnimation::SetActive, so there is no slide and tweens
    // already running are not stopped.
    for (const auto& panel : list)
        if (UIAnimation* p = panel.Get()) p->owner()->SetActive(active);
}

void UIManager::ZoneButtonActive(bool active, ZoneType zone) {
    // The notices are cleared first so that one from a previous zone does not stay beside that of
    // the next.
    for (auto* panel : {&CautionZone_Reset, &WaitProduct, &EnemyEditorVoice})
        if (UIAnimation* p = panel->Get()) p->SetActive(false);
    auto show = [](const engine::Ref<UIAnimation>& panel) {
        if (UIAnimation* p = panel.Get()) p->SetActive(true);
    };
    TouchButtonManager* touch = TouchButtonManager::Instance();
    // This number is an index into the action votes and sprite pairs of TouchButtonManager. Zones
    // that do not set their own keep this one, including those that also show a notice.
    int reason = 2;  // Go
    switch (zone) {
        case ZoneType::Othello:
        case ZoneType::AnimalPuzzle:
        case ZoneType::BossDeer: show(CautionZone_Reset); break;
        case ZoneType::EnemyEditor:
            if (!SaveKeyUtility::IsReachedLV_B()) {
                show(EnemyEditorVoice);  // locked: the touch buttons stay as they are
                return;
            }
            break;
        case ZoneType::Bread: {
            VorrelManager* deer = VorrelManager::Instance();
            // A missing deer or script counts as not being bread, so the zone then offers its
            // action as usual.
            DBread* bread = deer ? deer->DBreadScript.Get() : nullptr;
            if (bread && bread->DeerIsBread) {
                // The vote may still be set from before the deer became bread, so it is withdrawn
                // and not merely left unraised.
                if (touch) touch->ButtonSetActive_Action(false, 3);
                return;
            }
            reason = 3;
            break;
        }
        case ZoneType::TimeTravel: show(WaitProduct); break;
        case ZoneType::ShowingFlight:
        case ZoneType::ShowingBoots:
        case ZoneType::ShowingLA: reason = 5; break;
        default: break;
    }
    engine::Log::Print(std::string("ゾーンアクティブ") + (active ? "True" : "False"), this);
    if (active) {
        if (touch) touch->ButtonSetActive_Action(true, reason);
    } else if (touch) {
        // Leaving withdraws all the reasons this method can raise, whichever zone it was. The
        // others belong to other callers: if vote 4 is set, clearing 2, 3 and 5 still leaves the
        // action button visible.
        touch->ButtonSetActive_Action(false, 2);
        touch->ButtonSetActive_Action(false, 3);
        touch->ButtonSetActive_Action(false, 5);
    }
}
