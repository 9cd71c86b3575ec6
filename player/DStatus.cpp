/*
 * Keeps the deer's HP, draws it on the bar and runs the death. A change goes through ChangeHP,
 * which scales it, calls DeerDie at 0 or below, caps the result and redraws the bar. DeerDie sets
 * the Dead state, which makes ChangeHP ignore later calls.
 */
#include "player/DStatus.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/data/Schema.h"
#include "engine/tween/TransformTweens.h"
#include "engine/ui/Widgets.h"
#include "framework/DataAssetManager.h"
#include "player/DamageManager.h"
#include "player/VorrelManager.h"
#include "ui/UIAnimation.h"
#include "ui/UIManager.h"

void DStatus::Describe(engine::Schema<DStatus>& s) {
    UpdateFromEx::Describe(s);
    s.Field("DeerHP", &DStatus::DeerHP);
    s.Field("MaxHP", &DStatus::MaxHP);
    s.Field("Durability", &DStatus::Durability);
    s.Field("hpBar", &DStatus::hpBar);
}

void DStatus::Start() {
    // A bar assigned in the scene wins over the interface's own.
    if (!hpBar)
        if (UIManager* ui = UIManager::Instance()) hpBar = ui->HPBar;
    if (engine::HpBar* bar = hpBar.Get(); bar && bar->transform()) {
        hpBarOriginalScale = bar->transform()->localScale();
        barScaleTaken_ = true;
    }
}

void DStatus::ChangeHP(float changeValue) {
    if (VorrelManager::StateEquals(DSTATE::Dead)) return;
    // With Durability 2, a change of -30 takes 15 HP. Durability must not be 0.
    DeerHP += changeValue / Durability;
    // Before the bar is drawn, because DeerDie puts HP back to exactly 0.
    if (DeerHP <= 0) DeerDie();
    DeerHP = std::min(DeerHP, static_cast<float>(MaxHP));
    ShowBar();
}

void DStatus::ShowBar() {
    engine::HpBar* bar = hpBar.Get();
    if (!bar) return;
    // Whole percent, rounded down: 50 HP of 90 shows as 55.
    bar->SetValue(static_cast<float>(static_cast<int>(DeerHP / MaxHP * 100)));
    engine::Transform* t = bar->transform();
    if (!t || !barScaleTaken_) return;
    // A new hit restarts the punch from the resting scale, so punches never add up.
    punch_.Kill();
    t->SetLocalScale(hpBarOriginalScale);
    engine::Ref<engine::Transform> target(t);
    const engine::Vector3 rest = hpBarOriginalScale;
    // Grows by a tenth for 0.1 seconds. The callback looks the transform up again, as the bar may
    // be gone by then.
    punch_ = engine::DoPunchScale(t, rest * 0.1f, 0.1f, 1, 0).OnComplete([target, rest] {
        if (engine::Transform* tr = target.Get()) tr->SetLocalScale(rest);
    });
}

void DStatus::KillDeer() {
    ChangeHP(-Durability * 100);
}

void DStatus::ChangeHeartSize(int heartCount) {
    // Three hearts give 90, and HP is filled up to it.
    MaxHP = heartCount * 30;
    DeerHP = static_cast<float>(MaxHP);
}

void DStatus::DeerDie() {
    engine::Log::Print("DeerDie", this);
    if (UIManager* ui = UIManager::Instance()) {
        if (UIAnimation* panel = ui->DiedPanel.Get()) panel->SetActive(true);
        if (DEquipChecker::IsSavedEquipedItemIndex())
            if (UIAnimation* retryWithWeapons = ui->WeaponSaveButton.Get())
                retryWithWeapons->SetActive(false);
    }
    DeerHP = 0;
    VorrelManager* hub = VorrelManager::Instance();
    // Getting off must come before the Dead state, because GetOffCheck can set Normal and would
    // overwrite it.
    if (hub && hub->DRiderScript && hub->DRiderScript->CanDismount())
        hub->DRiderScript->ForceDismount();
    if (hub) hub->CurrentSTATE.SetValueIfNotEqual(DSTATE::Dead);
    StartRoutine(BlowUpAtEndOfFrame());
}

engine::Routine DStatus::BlowUpAtEndOfFrame() {
    // The blow waits until the rest of this frame has seen the Dead state.
    co_await engine::WaitForEndOfFrame{};
    const ConstantScriptable* constant = DataAssetManager::Constant();
    if (constant && transform()) DamageManager::BlowOff(transform()->up(), constant->FORCE_SMALL);
}
