/*
 * Counts down the plant's feeds and switches the scene's look when the last one is cut. A
 * SlaveRotator turns its wheel while its parent transform has children, then calls OFF on the
 * plant singleton once, handing over its own cables. OFF changes those cables on each call, but
 * darkens the building only on the call that brings powerCount to zero.
 */
#include "world/PowerPlant.h"

#include "engine/core/SceneObject.h"
#include "engine/render/RenderSettings.h"
#include "engine/time/Time.h"
#include "population/EnemyController.h"

void PowerPlant::Describe(engine::Schema<PowerPlant>& s) {
    s.Field("powerCount", &PowerPlant::powerCount);
    s.Field("CableOFF", &PowerPlant::CableOFF);
    s.Field("Building", &PowerPlant::Building);
    s.Field("Saru", &PowerPlant::Saru);
}

void PowerPlant::Start() {
    // OFF writes to the material and to the global render settings, so a new start sets both back
    // to lit.
    if (Building) {
        Building->EnableKeyword("_EMISSION");
        Building->SetColor("_EmissionColor", engine::Color{1, 1, 1, 1});
    }
    engine::RenderSettings::Mutable().reflectionIntensity = 1;
    if (Saru) Saru->SetActive(false);
}

void PowerPlant::OFF(const std::vector<engine::Ref<engine::MeshRenderer>>& cables) {
    for (const auto& cable : cables)
        if (cable && CableOFF) cable->SetSharedMaterial(CableOFF);
    // The cables above change even when the power is already out. This stops the count from going
    // below zero and the blackout from running again: 3 cuts take it through 2 and 1 to 0, and a
    // fourth ends here.
    if (powerCount <= 0) return;
    if (--powerCount > 0) return;
    if (Building) Building->SetColor("_EmissionColor", engine::Color{0, 0, 0, 1});
    engine::RenderSettings::Mutable().reflectionIntensity = 0;
    if (Saru) Saru->SetActive(true);
}

void SlaveRotator::Describe(engine::Schema<SlaveRotator>& s) {
    UpdateFromEx::Describe(s);
    s.Field("RotationSpeed", &SlaveRotator::RotationSpeed);
    s.Field("SlaveParent", &SlaveRotator::SlaveParent);
    s.Field("isStoped", &SlaveRotator::isStoped);
    s.Field("Cables", &SlaveRotator::Cables);
}

void SlaveRotator::Start() {
    if (!SlaveParent) return;
    for (const auto& child : SlaveParent->owner()->children())
        if (auto* enemy = child->GetComponent<EnemyController>()) enemy->SetIsPushing(true);
}

void SlaveRotator::UpdateMe() {
    if (isStoped || !SlaveParent) return;
    // Counts direct children of any kind, not just enemies. Three children at 10 degrees per
    // second each turn the wheel at 30.
    const int pushers = SlaveParent->childCount();
    if (pushers > 0) {
        CurrentSpeed = RotationSpeed * static_cast<float>(pushers);
        transform()->Rotate(CurrentSpeed * engine::Time::deltaTime(), engine::Space::World);
        return;
    }
    // Set before the plant is looked up, so without a plant the wheel still stops and the cut is
    // not tried again later.
    isStoped = true;
    if (PowerPlant* plant = PowerPlant::Instance()) plant->OFF(Cables);
}
