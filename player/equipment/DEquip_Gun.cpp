/*
 * Turns a held Attack into timed shots. OnEquip runs Setup, which finds the gun's effect row,
 * builds the muzzle effects and fetches the aim ray and the checker; without a row FixedUpdateMe
 * never fires. Fire calls FireFXOnly, which plays the effects, returns the muzzle's position and
 * moves on to the next muzzle, and then sends a projectile from that position to AimPoint. The
 * derived kinds override single steps and leave the timing to the base.
 */
#include "player/equipment/DEquip_Gun.h"

#include "audio/SoundManager.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/data/Resources.h"
#include "engine/data/SceneBuilder.h"
#include "engine/data/Schema.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/time/Time.h"
#include "framework/DataAssetManager.h"
#include "framework/DataAssets.h"
#include "player/CameraShake.h"
#include "player/DamageManager.h"
#include "player/HeadController.h"
#include "player/RayController.h"
#include "player/VorrelManager.h"
#include "player/equipment/DEquipChecker.h"
#include "world/ProjectileManager.h"

using engine::Vector3;

void DEquip_Gun::OnEquip() {
    DEquipment::OnEquip();
    Setup();
}

void DEquip_Gun::OnUnequip() {
    DEquipment::OnUnequip();
}

namespace {
// One copy of the effect template under each parent, sitting on it; the particle systems found.
void BuildEffects(const std::string& path, const std::vector<engine::Ref<engine::Transform>>& parents,
                  std::vector<engine::Ref<engine::ParticleSystem>>& out) {
    const engine::Template* t = path.empty() ? nullptr : engine::Resources::LoadTemplate("Prefabs/" + path);
    if (!t) return;
    for (const auto& parent : parents) {
        // A skipped parent takes no slot in the list: parents {A, null, C} give two entries, with
        // C's at index 1. Flashes and shells are paired by index, so gaps in one parent list shift
        // that pairing.
        if (!parent) continue;
        engine::SceneObject* copy = engine::Instantiate(*t, parent.Get());
        if (!copy) continue;
        copy->transform()->SetLocalPositionAndRotation(Vector3::Zero(), engine::Quaternion::Identity());
        out.emplace_back(copy->GetComponentInChildren<engine::ParticleSystem>(true));
    }
}
}  // namespace

void DEquip_Gun::Setup() {
    const EffectDataScriptable* data = DataAssetManager::EffectData();
    const auto row = static_cast<size_t>(gunType);
    // Points into the asset's own list and owns nothing, so it stays valid only while that list is
    // not resized. The bounds test also covers a negative kind, which becomes a huge row number in
    // the cast.
    effect_Gun = data && row < data->EffectGunList.size() ? &data->EffectGunList[row] : nullptr;
    if (!effect_Gun) engine::Log::Error("DEquip_Gun: the effect data has no row for this gun kind", this);
    // Built on the first equip only: a gun taken again keeps its muzzles' effects and their turn.
    if (effect_Gun && !effectsBuilt_) {
        BuildEffects(effect_Gun->FireFXTemplate, FireFXParent, FireFXList);
        BuildEffects(effect_Gun->ShellFXTemplate, ShellFXParent, ShellFXList);
        effectsBuilt_ = true;
    }
    if (VorrelManager* hub = VorrelManager::Instance()) {
        if (HeadController* head = hub->HeadControllerScript.Get()) RayCTRL = head->RayCTRL;
        dEquipChecker = hub->DEquipCheckerScript;
    }
}

void DEquip_Gun::FixedUpdateMe() {
    if (!IsUsing || !effect_Gun) return;
    const double now = engine::Time::time();
    // Shots fall on physics steps, so the real gap rounds up to a whole step: with an interval of
    // 0.25 s and steps of 0.1 s, a shot at 5.0 is followed by one at 5.3.
    if (now - lastFiredTime > static_cast<double>(effect_Gun->FireInterval)) {
        lastFiredTime = now;
        Fire();
    }
}

Vector3 DEquip_Gun::AimPoint() const {
    const RayController* ray = RayCTRL.Get();
    if (!ray) return transform()->position() + transform()->forward() * 10.0f;
    if (ray->IsStickable()) return ray->stickPosi;
    return ray->toTra ? ray->toTra->position() : transform()->position() + transform()->forward() * 10.0f;
}

void DEquip_Gun::Fire() {
    if (DEquipChecker* checker = dEquipChecker.Get()) checker->Fire();
    // Call this once per shot, since it also advances the muzzle index; a second call would skip a
    // muzzle.
    const Vector3 a = FireFXOnly();
    ProjectileManager::AddProjectile(DAttackType, gunType, a, AimPoint());
}

Vector3 DEquip_Gun::FireFXOnly() {
    VorrelManager* hub = VorrelManager::Instance();
    engine::Camera* cam = hub ? hub->VorrelCamera.Get() : nullptr;
    if (CameraShake* shake = cam ? cam->owner()->GetComponent<CameraShake>() : nullptr) shake->Shake();
    // Fallback start of the shot when the current muzzle has no flash effect.
    Vector3 muzzle = transform()->position();
    const auto index = static_cast<size_t>(currentGunIndex);
    if (index < FireFXList.size()) {
        if (engine::ParticleSystem* flash = FireFXList[index].Get()) {
            flash->Play();
            muzzle = flash->transform()->position();
        }
    }
    // Uses the flash's index, so with fewer shells than flashes the later muzzles eject none.
    if (index < ShellFXList.size()) {
        if (engine::ParticleSystem* shell = ShellFXList[index].Get()) shell->Emit(1);
    }
    ++currentGunIndex;
    // The flash list alone sets the cycle: two flashes give 0, 1, 0, 1. With an empty list the
    // index goes to 1 and straight back to 0.
    if (static_cast<size_t>(currentGunIndex) >= FireFXList.size()) currentGunIndex = 0;
    if (effect_Gun && !effect_Gun->FireSFX.empty())
        SoundManager::PlaySound_PitchRandom(engine::AudioClip::Load(effect_Gun->FireSFX), 10);
    DeerBlowOff();
    return muzzle;
}

void DEquip_Gun::DeerBlowOff() {
    VorrelManager* hub = VorrelManager::Instance();
    engine::Rigidbody* neck = hub ? hub->VorrelPuppetNeckRigidbody.Get() : nullptr;
    const engine::Camera* cam = engine::Camera::main();
    const ConstantScriptable* constants = DataAssetManager::Constant();
    if (!neck || !cam || !constants) return;
    // The kick goes against the view: a camera looking along (0, 0, 1) pushes the neck along (0,
    // 0, -1).
    DamageManager::BlowOff(neck, -cam->transform()->forward(), constants->FORCE_SMALL);
}

// ---- the kinds ----

void DEquip_EG01::Describe(engine::Schema<DEquip_EG01>& s) {
    DEquip_Gun::Describe(s);
    s.Field("spineEG", &DEquip_EG01::spineEG);
}

void DEquip_EG01::OnEquip() {
    DEquipment::OnEquip();
    Setup();
    if (spineEG) spineEG->SetActive(true);
}

void DEquip_EG01::OnUnequip() {
    DEquipment::OnUnequip();
    if (spineEG) spineEG->SetActive(false);
}

void DEquip_FT01::Describe(engine::Schema<DEquip_FT01>& s) {
    DEquip_Gun::Describe(s);
    s.Field("lightningEnd", &DEquip_FT01::lightningEnd);
    s.Field("EndOriginalPosition", &DEquip_FT01::EndOriginalPosition);
    s.Field("lightning", &DEquip_FT01::lightning);
}

void DEquip_FT01::ShowBeam(bool shown) {
    if (lightning) lightning->SetActive(shown);
    if (lightningEnd) lightningEnd->owner()->SetActive(shown);
}

void DEquip_FT01::Use_Start() {
    ShowBeam(true);
    IsUsing = true;
}

void DEquip_FT01::Use_Finish() {
    ShowBeam(false);
    IsUsing = false;
}

void DEquip_FT01::OnUnequip() {
    // DEquipChecker::Unequip does not call Use_Finish, so a beam dropped during use has to be
    // hidden here.
    ShowBeam(false);
    DEquip_Gun::OnUnequip();
}

void DEquip_FT01::UpdateMe() {
    if (!IsUsing || !lightningEnd) return;
    const RayController* ray = RayCTRL.Get();
    // A stick point of exactly zero counts as no hit, and the beam's end goes to its rest point
    // instead.
    if (ray && ray->stickPosi.Magnitude() > 0)
        lightningEnd->SetPosition(ray->stickPosi);
    else if (EndOriginalPosition)
        lightningEnd->SetPosition(EndOriginalPosition->position());
}

void DEquip_GAT01::Describe(engine::Schema<DEquip_GAT01>& s) {
    DEquip_Gun::Describe(s);
    s.Field("Barrel_R", &DEquip_GAT01::Barrel_R);
    s.Field("Barrel_L", &DEquip_GAT01::Barrel_L);
    s.Field("rotate", &DEquip_GAT01::rotate);
}

void DEquip_GAT01::Fire() {
    // Turned before the base shot, so the muzzle position is read after the turn. At the default
    // 30 degrees a barrel comes full circle in 12 shots.
    if (Barrel_R) Barrel_R->Rotate(rotate);
    if (Barrel_L) Barrel_L->Rotate(rotate);
    DEquip_Gun::Fire();
}

void DEquip_SG01::Describe(engine::Schema<DEquip_SG01>& s) {
    DEquip_Gun::Describe(s);
    s.Field("bulletCount", &DEquip_SG01::bulletCount);
    s.Field("random", &DEquip_SG01::random);
}

void DEquip_SG01::Fire() {
    DEquip_Gun::Fire();
    const Vector3 p = transform()->position();
    Vector3 t = AimPoint();
    for (int i = 0; i < bulletCount; ++i) {
        // The offset adds up from pellet to pellet: with the default 5 and five pellets, the first
        // target lies within 5 of the aim point on each axis, the fifth within 25.
        t += Vector3{engine::Random::Range(-random, random), engine::Random::Range(-random, random),
                     engine::Random::Range(-random, random)};
        ProjectileManager::AddProjectile(DAttackType, gunType, p, t);
    }
}
