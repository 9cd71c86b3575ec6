/*
 * Gives two breakables their own Destroy. One runs the shared ending and then hides a list of
 * objects; the other skips the shared ending and plays its own, timed by StopTime.
 */
#include "world/BreakableKinds.h"

#include "audio/SoundManager.h"
#include "engine/physics/Rigidbody.h"
#include "framework/DataAssets.h"
#include "ui/HealthBarManager.h"
#include "world/PowerPlant.h"

void ObejctHasHealthBarDestroyer::Describe(engine::Schema<ObejctHasHealthBarDestroyer>& s) {
    s.Inherit<ObjectHasHealthBar>();
    s.Field("ExplodeObjects", &ObejctHasHealthBarDestroyer::ExplodeObjects);
}

void ObejctHasHealthBarDestroyer::Destroy() {
    // Tested before the base call, so a prop already broken neither repeats its ending nor touches
    // the list.
    if (hasBreak) return;
    ObjectHasHealthBar::Destroy();
    for (const auto& o : ExplodeObjects)
        if (o) o->SetActive(false);
}

void HamsterHasHealthBar::Describe(engine::Schema<HamsterHasHealthBar>& s) {
    s.Inherit<ObjectHasHealthBar>();
    s.Field("autoRotate", &HamsterHasHealthBar::autoRotate);
    s.Field("StopTime", &HamsterHasHealthBar::StopTime);
    s.Field("Cables", &HamsterHasHealthBar::Cables);
    s.Field("animator", &HamsterHasHealthBar::animator);
}

void HamsterHasHealthBar::Destroy() {
    if (!BeginBreak()) return;
    EffectPlay();
    HealthBarManager::DisplayHealthBar(owner(), 0, -1, false);
    if (autoRotate) transform()->SetParent(autoRotate->transform());
    if (!animator) animator = GetComponent<engine::Animator>();
    if (animator) animator->SetTrigger("Dead");
    SoundManager::PlaySound(kDeadSound);
    if (autoRotate) autoRotate->DoStop(StopTime);
    // The same StopTime drives the wheel's slowdown, so the body comes loose as the wheel reaches
    // rest. Without a wheel the delay still applies.
    CallDelayed(StopTime, [this] { BecomeGrabbable(); });
    if (PowerPlant* plant = PowerPlant::Instance()) plant->OFF(Cables);
}

void HamsterHasHealthBar::BecomeGrabbable() {
    // Adds a body only where none exists, keeping one already set up.
    if (!GetComponent<engine::Rigidbody>()) owner()->AddComponent<engine::Rigidbody>();
    owner()->SetTag(ConstantScriptable::Tag_Grabbable);
}
