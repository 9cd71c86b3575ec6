/*
 * Runs a fire's life through one number, fireSize: UpdateMe raises it and scales the object by it,
 * Water lowers it, and reaching zero destroys the object. Enabling and disabling keep the
 * manager's list in step, while the trigger callbacks deal damage and ask the manager for new
 * fires.
 */
#include "world/Fire.h"

#include <algorithm>

#include "engine/physics/Collider.h"
#include "engine/time/Time.h"
#include "population/NPCRoot.h"
#include "world/FireManager.h"
#include "world/ObjectHasHealthBar.h"

using engine::Vector3;

void Fire::Describe(engine::Schema<Fire>& s) {
    UpdateFromEx::Describe(s);
    s.Field("fireSize", &Fire::fireSize);
}

void Fire::Start() {
    // The first enable comes before Start, so this flag leaves the first listing to Start and lets
    // later enables list the fire again.
    started_ = true;
    if (FireManager* m = FireManager::Instance()) m->Add(this);
}

void Fire::OnEnable() {
    UpdateFromEx::OnEnable();
    if (started_)
        if (FireManager* m = FireManager::Instance()) m->Add(this);
}

void Fire::OnDisable() {
    UpdateFromEx::OnDisable();
    if (FireManager* m = FireManager::Instance()) m->Remove(this);
}

void Fire::UpdateMe() {
    fireSize = std::min(fireSize + sizeupSpeed * engine::Time::deltaTime(), maxSize);
    const Vector3 scale = Vector3::One() * fireSize;
    transform()->SetLocalScale(scale);
    // The child's scale multiplies with its parent's: at size 2 it appears 4 times as large.
    if (transform()->childCount() > 0) transform()->GetChild(0)->SetLocalScale(scale);
    transform()->SetRotation(engine::Quaternion::Euler(-90, 0, 0));
}

void Fire::OnTriggerStay(engine::Collider& other) {
    // Damage per physics step: with a 0.02 s step, 10 per second becomes 0.2.
    const float damage = damegePerSecond * engine::Time::fixedDeltaTime();
    if (auto* destructible = other.owner()->GetComponent<ObjectHasHealthBar>()) {
        destructible->GetDamage(damage);
        return;
    }
    // The resident the collider belongs to: the nearest one up its parents, so a resident
    // nested under its building (a trapped fire victim) burns as well as one at the top.
    if (auto* npc = other.owner()->GetComponentInParent<NPCRoot>()) npc->Damage(damage);
}

void Fire::OnTriggerExit(engine::Collider& other) {
    auto* fireable = other.owner()->GetComponent<Fireable>();
    // A thing already alight is not lit twice, and a fire on its way out no longer spreads.
    if (!fireable || fireable->IsBurning() || owner()->IsDestroying()) return;
    FireManager* m = FireManager::Instance();
    if (!m) return;
    m->PopFire(other.bounds().ClosestPoint(transform()->position()), other.transform());
}

void Fire::Water(float volume) {
    if (owner()->IsDestroying()) return;
    fireSize -= volume;
    if (fireSize > 0) return;
    // Destruction is deferred, so the fire leaves the list now and the test at the top ignores
    // further water.
    if (FireManager* m = FireManager::Instance()) m->Remove(this);
    engine::Destroy(owner());
}

void Fireable::Describe(engine::Schema<Fireable>& s) {
    UpdateFromEx::Describe(s);
}

void FireVanisher::OnTriggerStay(engine::Collider& other) {
    // One spray removes 1.5 a second against 0.1 of growth, so a fire of size 10 lasts about 7 s.
    if (auto* fire = other.owner()->GetComponent<Fire>())
        fire->Water(engine::Time::fixedDeltaTime() * kWaterPerSecond);
}
