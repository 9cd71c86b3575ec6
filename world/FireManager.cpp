/*
 * Keeps the list of burning fires and gives the front one to the fighter when it is waiting. The
 * fires list themselves through Add and Remove, so PopFire just creates the object.
 * StartFireAccident picks a building, which calls back into PopFire and then wakes its victims.
 * Awake must publish the instance before fires start, or they find no manager to join.
 */
#include "world/FireManager.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Methods.h"
#include "engine/core/Random.h"
#include "engine/data/Resources.h"
#include "engine/data/SceneBuilder.h"
#include "world/FireFighter.h"

using engine::Vector3;

void FireManager::Describe(engine::Schema<FireManager>& s) {
    UpdateFromEx::Describe(s);
    s.Field("fireTemplate", &FireManager::fireTemplate);
    s.Field("fireFighter", &FireManager::fireFighter);
    s.Field("fireBuildings", &FireManager::fireBuildings);
}

void FireManager::Awake() {
    instance = this;
}

void FireManager::Add(Fire* fire) {
    if (!fire) return;
    // A fire already listed keeps its place, so adding it twice does not change the order.
    for (const auto& f : fires)
        if (f.Get() == fire) return;
    fires.emplace_back(fire);
}

void FireManager::Remove(Fire* fire) {
    // Emptied references go too, and the rest keep their order, so the front remains the oldest.
    std::erase_if(fires, [fire](const engine::Ref<Fire>& f) { return !f || f.Get() == fire; });
}

void FireManager::UpdateMe() {
    FireFighter* fighter = fireFighter.Get();
    if (!fighter || fighter->state != FireFighter::State::Wait) return;
    // Cleared before front() is read, so the fighter is not handed an empty reference. A fighter
    // walking home is not diverted; it gets its next fire once it waits.
    std::erase_if(fires, [](const engine::Ref<Fire>& f) { return !f; });
    if (!fires.empty()) fighter->StartAttacking(fires.front().Get());
}

engine::SceneObject* FireManager::PopFire(Vector3 position, engine::Transform* target) {
    const engine::Template* t = engine::Resources::LoadTemplate("Prefabs/" + fireTemplate);
    if (!t) {
        engine::Log::Error("FireManager: no fire template Prefabs/" + fireTemplate);
        return nullptr;
    }
    engine::SceneObject* fire = engine::Instantiate(*t);
    if (!fire) return nullptr;
    fire->transform()->SetPositionAndRotation(position, engine::Quaternion{});
    if (target) {
        fire->transform()->SetParent(target, true);
        // Fireable::IsBurning reads this reference, which stops Fire::OnTriggerExit from lighting
        // the same object again.
        if (auto* fireable = target->owner()->GetComponent<Fireable>()) fireable->fire = fire;
    }
    return fire;
}

void FireManager::StartFireAccident() {
    std::vector<FireBuilding*> buildings;
    // Empty entries are dropped first, so the random pick lands on an existing building.
    for (const auto& b : fireBuildings)
        if (b) buildings.push_back(b.Get());
    if (buildings.empty()) return;
    // Relies on the integer range leaving out its upper end: three buildings give 0, 1 or 2.
    buildings[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(buildings.size())))]->StartFire();
}

void FireBuilding::Describe(engine::Schema<FireBuilding>& s) {
    UpdateFromEx::Describe(s);
    s.Field("victims", &FireBuilding::victims);
    s.Field("firePosition", &FireBuilding::firePosition);
    s.Field("firePower", &FireBuilding::firePower);
}

void FireBuilding::Start() {
    for (const auto& v : victims)
        if (v) v->owner()->SetActive(false);
}

void FireBuilding::StartFire() {
    FireManager* m = FireManager::Instance();
    if (!m) return;
    const Vector3 at = firePosition ? firePosition->position() : transform()->position();
    m->PopFire(at, transform());
    for (const auto& v : victims) {
        if (!v) continue;
        // Start hid the victims, so each is made active before it is told to react.
        v->owner()->SetActive(true);
        v->StartFire();
    }
}
