/*
 * Reads the named buttons and hands each press to the menus, the scene flow or the deer's parts.
 * UpdateInput runs a ladder of checks in which an early return keeps a press from reaching
 * anything lower, and Check_VORREL near the bottom routes what is left by the deer's state. The
 * attack and human releases are found by comparing the held button with remembered state, not from
 * a release event. Two routines on real time switch the menu button and the input back on through
 * plain flags.
 */
#include "player/DInputManager.h"

#include <vector>
#include "engine/data/Schema.h"

#include "audio/SoundManager.h"
#include "engine/input/Input.h"
#include "engine/save/SaveFile.h"
#include "flow/EraManager.h"
#include "flow/SceneChanger.h"
#include "flow/TimeScaleManager.h"
#include "framework/DataAssets.h"
#include "framework/Enums.h"
#include "framework/SaveKeyUtility.h"
#include "input/InputUtility.h"
#include "player/DAttack.h"
#include "player/DBread.h"
#include "player/DStatus.h"
#include "player/HeadController.h"
#include "player/VorrelManager.h"
#include "player/humanform/DGrabChecker.h"
#include "publisher/Ad_Manager.h"
#include "ui/MenuManager.h"

void DInputManager::Describe(engine::Schema<DInputManager>& s) {
    // The only flag open to scene data; the others start from their header defaults and change at
    // run time.
    s.Field("IsGameFinished", &DInputManager::IsGameFinished);
}

void DInputManager::Start() {
    StartRoutine(EnableMenuLater());
    d = VorrelManager::Instance();
}

engine::Routine DInputManager::EnableMenuLater() {
    // Real time, so a slowed or stopped time scale does not hold the menu back.
    co_await engine::WaitForSecondsRealtime{kMenuDelay};
    isEnableMenu = true;
}

void DInputManager::UpdateInput() {
    // 1. Input stopped, or a time travel under way.
    if (!IsEnableInput || EraManager::IsTravering()) return;
    // 2. Where the platform has a mouse, the cursor shows only over the menus, which also
    //    quieten the game.
    if constexpr (SaveKeyUtility::IsNotPhone) {
        // A generic lambda because the two managers are different types; a missing one counts as
        // closed.
        auto open = [](auto* m) { return m && m->IsOpen(); };
        const bool visible = MenuManager::IsOpen() || open(SettingsGUIManager::Instance()) ||
                             open(EnemyEditorManager::Instance());
        // Cursor, lock and master volume are written again on every frame that gets here, so a
        // value set elsewhere lasts only until the next such frame. While input is stopped they
        // keep their last values.
        engine::Cursor::SetVisible(visible);
        SoundManager::VolumeChange(ConstantScriptable::Sound_Master, visible ? 0.5f : 1.0f);
        engine::Cursor::SetLockState(visible ? engine::CursorLockMode::None : engine::CursorLockMode::Locked);
    }
    VorrelManager* deer = d.Get();
    // 3. Dead: only a reload.
    const bool dead = deer && (deer->CurrentSTATE.Value() == DSTATE::Dead ||
                               (deer->DStatusScript && deer->DStatusScript->DeerHP <= 0));
    if (dead) {
        if (InputUtility::GetButtonDown("Menu")) SceneChanger::Reload();
        return;
    }
    // 4. Game finished.
    if (IsGameFinished && InputUtility::GetButtonDown("Menu")) SceneChanger::Reload();
    // 5. Cut-scene.
    if (CityTimelineManager* t = CityTimelineManager::Instance(); t && t->IsTimelinePlaying()) {
        if (InputUtility::GetButtonDown("Menu")) t->SkipTimeline();
        return;
    }
    // 6. Attack release.
    const bool attackHeld = InputUtility::GetButton("Attack");
    // Compares the held button with the remembered flag, so a release during a stop or a cut-scene
    // is not lost: AttackFinish runs on the first later frame that gets here. It stands above the
    // pause check, so letting go while paused also ends the attack.
    if (!isAttacking && attackHeld) {
        isAttacking = true;
    } else if (isAttacking && !attackHeld) {
        isAttacking = false;
        if (deer) deer->AttackFinish();
    }
    // 7. Human release: the human form lasts only while the button is held.
    if (deer && deer->CurrentSTATE.Value() == DSTATE::Human && !InputUtility::GetButton("Human")) {
        deer->BecomeDeerFrom(DSTATE::Human);
        if (deer->DGrabCheckerScript) deer->DGrabCheckerScript->DontGrab();
    }
    // 8. Settings.
    if (SettingsGUIManager* s = SettingsGUIManager::Instance(); s && s->IsOpen()) {
        if (InputUtility::GetButtonDown("Menu")) s->DoSettings(false);
        return;
    }
    // 9. Menu.
    if (MenuManager* m = MenuManager::Instance(); isEnableMenu && m && InputUtility::GetButtonDown("Menu")) {
        m->DoMenu(!MenuManager::IsOpen());
        return;
    }
    // 10. Pause.
    if (TimeScaleManager::TimeScale() == 0) return;
    // 11. Zone.
    if (ZoneManager* z = ZoneManager::Instance(); z && InputUtility::GetButtonDown("Mount")) {
        if (z->LoadZoneScnene()) return;
    }
    // 12. Deer.
    if (deer) Check_VORREL(*deer);
    // 13. Bread.
    if (deer && InputUtility::GetButtonDown("Neck")) {
        if (DBread* bread = deer->DBreadScript.Get()) bread->BreadChangeFinish();
    }
}

// Jump and Mount are offered in every state that gets this far; the rest depends on the state. Any
// of the parts may be missing, so each is tested before use.
void DInputManager::Check_VORREL(VorrelManager& deer) {
    HeadController* head = deer.HeadControllerScript.Get();
    DRider* rider = deer.DRiderScript;
    DEquipChecker* equip = deer.DEquipCheckerScript;
    DAttack* attack = deer.DAttackScript.Get();
    if (InputUtility::GetButtonDown("Jump")) {
        if (head) head->GetButtonDown_Jump();
        if (rider) rider->GetButtonDown_Jump();
        if (attack) attack->GetButtonUp_Attack(true);
    }
    // Treasure, then equipment, then riding: the first to return true takes the press and the rest
    // of the method is skipped. A press that seats the deer in a vehicle therefore sends no
    // steering until the next frame.
    if (InputUtility::GetButtonDown("Mount")) {
        if (deer.DTreasureCheckerScript && deer.DTreasureCheckerScript->TreasureCheck()) return;
        if (equip && equip->GetButtonDown_Mount()) return;
        if (rider && rider->GetButtonDown_Mount()) return;
    }
    if (equip && InputUtility::GetButton("Mount")) equip->GetButton_Mount();
    if (equip && InputUtility::GetButtonUp("Mount")) equip->GetButtonUp_Mount();

    // Read after Jump and Mount, so a state they changed without ending the method already counts
    // here.
    switch (deer.CurrentSTATE.Value()) {
        case DSTATE::Ride:
            if (rider) {
                // Passed on every frame, a centred stick included, so the steering returns to zero
                // when the stick is let go.
                const engine::Vector2 stick = VorrelManager::MoveInput();
                rider->Update_Rider(stick.x, stick.y);
                if (InputUtility::GetButtonDown("Attack")) rider->GetButtonDown_Attack();
            }
            break;
        case DSTATE::Human:
            if (attack && InputUtility::GetButtonDown("Attack")) attack->GetButtonDown_Attack();
            break;
        case DSTATE::Normal:
        // A ragdoll keeps the neck and attack buttons but cannot turn human, hence the second look
        // at the state below.
        case DSTATE::Ragdoll: {
            if (head && InputUtility::GetButtonDown("Neck")) head->GetButtonDown_Neck();
            if (head && InputUtility::GetButtonUp("Neck")) head->GetButtonUp_Neck();
            if (deer.CurrentSTATE.Value() == DSTATE::Normal && InputUtility::GetButtonDown("Human")) {
                // The form changes before the grab checker hears of the press.
                deer.BecomeHuman();
                if (deer.DGrabCheckerScript) deer.DGrabCheckerScript->GetButtonDown_Human();
            }
            if (InputUtility::GetButtonDown("Attack")) {
                // Equipment has first claim; the plain attack runs only when there is no equipment
                // checker or it returns false.
                if (!(equip && equip->GetButtonDown_Attack()) && attack) attack->GetButtonDown_Attack();
            }
            break;
        }
        case DSTATE::Grab:
        case DSTATE::Photo:
        case DSTATE::Dead:
            break;
    }
}

// ---- input stop ----

void DInputManager::InputStopMoment() {
    if (DInputManager* r = Instance()) r->InputStopOneFrame();
}

void DInputManager::InputStopOneFrame() {
    // A call during a stop is ignored, not added: calls at 0.00 and 0.05 seconds still give input
    // back at about 0.10. The test also means this never switches on input that something else had
    // switched off.
    if (!VorrelManager::Instance() || !IsEnableInput) return;
    IsEnableInput = false;
    StartRoutine(InputStop());
}

engine::Routine DInputManager::InputStop() {
    // On real time, because a wait on game time would not end while the time scale is 0.
    co_await engine::WaitForSecondsRealtime{kInputStop};
    IsEnableInput = true;
}

// ---- phone haptics and the death screen ----

void DInputManager::VibrateMobile(HapticType) {
    // A desktop has no phone haptics; pads are not rumbled here.
}

void DInputManager::Show_Video_AdFromserver() {
    // Set before the ad is asked for, and even when there is no ad manager.
    is_second_chance = true;
    if (Ad_Manager* ads = Ad_Manager::Instance()) ads->Show_Rewarded();
}

void DInputManager::PressedRetryButton_WithW() {
    if (Ad_Manager* ads = Ad_Manager::Instance()) ads->ShowReward_Equip();
}

void DInputManager::PressedRetryButton() {
    // Overwrites the saved equipment with an empty list before the city loads.
    // PressedRetryButton_WithW leaves that list alone.
    engine::SaveFile::Save(SaveKeyUtility::EquipedItemIndex, std::vector<DEquipType>{});
    SceneChanger::Load("City");
    if (Ad_Manager* ads = Ad_Manager::Instance()) ads->Show_Interstitial();
}

void DInputManager::PressedTitleButton() {
    engine::SaveFile::Save(SaveKeyUtility::EquipedItemIndex, std::vector<DEquipType>{});
    SceneChanger::Load("Title");
    if (Ad_Manager* ads = Ad_Manager::Instance()) ads->Show_Interstitial();
}
