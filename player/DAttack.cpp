/*
 * Turns the attack button into the attack that fits the deer's state and era. In the Space era a
 * press in Normal starts repeated shots from UpdateMe and a charge, and the release fires a
 * stronger shot if the charge is complete; in other eras the press sets the body's attack
 * animation. The lightning object of the second beam doubles as the record of a full charge, so
 * showing and hiding it has meaning beyond looks.
 */
#include "player/DAttack.h"

#include <string>

#include "audio/SoundManager.h"
#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/data/Schema.h"
#include "engine/physics/Collider.h"
#include "engine/time/Time.h"
#include "flow/EraManager.h"
#include "framework/DataAssetManager.h"
#include "player/DMesh.h"
#include "player/HeadController.h"
#include "player/RayController.h"
#include "player/VorrelManager.h"
#include "player/humanform/DHuman.h"
#include "ui/TouchButtonManager.h"
#include "world/ProjectileManager.h"

namespace {
bool InSpace() {
    return EraManager::CurrentEra() == EraType::Space;
}

// The gun-list row of a kind, or null with a log line when the effect table has none.
const Effect_Gun* GunRow(GunType type) {
    // The enum value is the row's index, so the order of EffectGunList has to match GunType. The
    // bounds check also covers an empty list.
    const EffectDataScriptable* fx = DataAssetManager::EffectData();
    const size_t i = static_cast<size_t>(type);
    if (!fx || i >= fx->EffectGunList.size()) {
        engine::Log::Error("DAttack: gun type " + std::to_string(i) + " has no row in the effect table");
        return nullptr;
    }
    return &fx->EffectGunList[i];
}

// An empty path means no sound and gives null without trying to load.
engine::AudioClipPtr Clip(const std::string& path) {
    return path.empty() ? nullptr : engine::AudioClip::Load(path);
}
}  // namespace

void DAttack::Beam::Describe(engine::Schema<Beam>& s) {
    s.Field("attackSphere", &Beam::attackSphere);
    s.Field("lightning", &Beam::lightning);
    s.Field("power", &Beam::power);
}

void DAttack::Describe(engine::Schema<DAttack>& s) {
    UpdateFromEx::Describe(s);
    s.Field("InAttackCollider", &DAttack::InAttackCollider);
    s.Field("BeamList", &DAttack::BeamList);
    s.Field("beamStartTransform", &DAttack::beamStartTransform);
    s.Field("for2chargeTime", &DAttack::for2chargeTime);
    s.Field("EffectEventList", &DAttack::EffectEventList);
}

void DAttack::Awake() {
    // Each entry is resolved before RunEffectEvent can use it, with a label naming the object and
    // index it belongs to.
    for (size_t i = 0; i < EffectEventList.size(); ++i)
        EffectEventList[i].Resolve(this,
                                   owner()->name() + ": DAttack.EffectEventList[" + std::to_string(i) + "]");
}

void DAttack::Start() {
    VorrelManager* hub = VorrelManager::Instance();
    // Without a hub or head, RayCTRL is not set here, and Fire needs its target point to launch a
    // projectile.
    if (HeadController* head = hub ? hub->HeadControllerScript.Get() : nullptr) RayCTRL = head->RayCTRL;
    // A missing row leaves the interval at its declared value and the clip unset.
    if (const Effect_Gun* shot1 = GunRow(GunType::Shot1)) {
        fireInterval = shot1->FireInterval;
        fireSFX_1 = Clip(shot1->FireSFX);
    }
    if (const Effect_Gun* shot2 = GunRow(GunType::Shot2)) fireSFX_2 = Clip(shot2->FireSFX);
}

void DAttack::GetButtonDown_Attack() {
    VorrelManager* hub = VorrelManager::Instance();
    const DSTATE state = VorrelManager::CurrentSTATEValue();
    if (state == DSTATE::Normal) {
        if (InSpace()) {
            isShooting = true;
            ShowLightning(0, true);
            if (DMesh* mesh = hub ? hub->DMeshScript.Get() : nullptr) mesh->AntlerFlash(true);
            // The charge is timed from the press, separately from lastFiredTime, so the repeated
            // shots do not delay it.
            chargeStartedTime = static_cast<float>(engine::Time::time());
        } else if (engine::Animator* body = hub ? hub->Animator_Normal.Get() : nullptr) {
            body->SetBool("IsAttacking", true);
        }
    }
    // The collider is switched on for every state and era, not just for the animated attack, and
    // the release switches it off again.
    if (engine::Collider* c = InAttackCollider.Get()) c->SetEnabled(true);
    if (state == DSTATE::Human && hub && hub->DHumanScript) hub->DHumanScript->Attack();
}

void DAttack::UpdateMe() {
    // The era is checked again here, so shots stop once Space is left even if the button was never
    // released.
    if (!isShooting || !InSpace()) return;
    const float now = static_cast<float>(engine::Time::time());
    // The last shot time is not reset by a press, so rapid tapping cannot beat the interval. With
    // 0.2 and a shot at 1.0, the next one comes on the first update after 1.2.
    if (now - lastFiredTime > fireInterval) {
        lastFiredTime = now;
        Fire(false);
    }
    // Repeats on every update after the charge time, and IsFullCharge reads the result.
    if (now - chargeStartedTime > for2chargeTime) ShowLightning(1, true);
}

void DAttack::GetButtonUp_Attack(bool isJump) {
    VorrelManager* hub = VorrelManager::Instance();
    // A release caused by a jump skips this block, so shooting and charging carry on through it.
    if (InSpace() && !isJump) {
        isShooting = false;
        // The charged shot has to be decided before the lightning is hidden below, because hiding
        // it clears the full charge.
        if (IsFullCharge()) Fire(true);
        if (DMesh* mesh = hub ? hub->DMeshScript.Get() : nullptr) mesh->AntlerFlash(false);
        ShowLightning(0, false);
        ShowLightning(1, false);
    }
    if (hub) {
        // Both animators are cleared whatever the current state, since it may have changed between
        // press and release.
        if (engine::Animator* body = hub->Animator_Normal.Get()) body->SetBool("IsAttacking", false);
        if (engine::Animator* human = hub->Animator_Human.Get()) human->SetBool("IsAttacking", false);
    }
    if (engine::Collider* c = InAttackCollider.Get()) c->SetEnabled(false);
    // A missing hub or checker counts as not equipped, so a jump then still finishes the touch
    // attack.
    const bool equipped = hub && hub->DEquipCheckerScript && hub->DEquipCheckerScript->IsEquiped();
    if (isJump && !equipped)
        if (TouchButtonManager* touch = TouchButtonManager::Instance()) touch->FinishAttack();
}

void DAttack::StateChanged(DSTATE state) {
    if (state == DSTATE::Human) return;
    VorrelManager* hub = VorrelManager::Instance();
    // The human animator is told only about changes to states other than Human.
    if (engine::Animator* human = hub ? hub->Animator_Human.Get() : nullptr)
        human->SetTrigger("DStateChanged");
}

void DAttack::Fire(bool isShot2) {
    const engine::Transform* from = beamStartTransform.Get();
    RayController* ray = RayCTRL.Get();
    const engine::Transform* to = ray ? ray->toTra.Get() : nullptr;
    // The shot needs both its start and its target point; the sound below plays even when no
    // projectile is added.
    if (from && to)
        ProjectileManager::AddProjectile(isShot2 ? DAttackType::Shot2 : DAttackType::Shot1,
                                         isShot2 ? GunType::Shot2 : GunType::Shot1, from->position(),
                                         to->position());
    SoundManager::PlaySound_PitchRandom(isShot2 ? fireSFX_2 : fireSFX_1, 10);
}

void DAttack::RunEffectEvent(int index) {
    // An index outside the list is ignored, and the sign is tested before the cast to an unsigned
    // type.
    if (index >= 0 && index < EffectEventCount()) EffectEventList[static_cast<size_t>(index)].Invoke();
}

bool DAttack::IsFullCharge() const {
    // With fewer than two beams, or no lightning on the second, a charge never completes and the
    // release fires no charged shot.
    return BeamList.size() > 1 && BeamList[1].lightning && BeamList[1].lightning->activeSelf();
}

void DAttack::ShowLightning(size_t stage, bool shown) {
    // Stages beyond the list are skipped, so callers can switch both stages without checking how
    // many beams are set up.
    if (stage < BeamList.size())
        if (engine::SceneObject* l = BeamList[stage].lightning.Get()) l->SetActive(shown);
}
