/*
 * Reports the zone the deer stands in and collects coins it touches.
 */
#include "player/DZoneChecker.h"

#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "flow/MoneyManager.h"
#include "flow/ZoneManager.h"
#include "framework/DataAssets.h"
#include "player/VorrelManager.h"

void DZoneChecker::OnTriggerStay(engine::Collider& other) {
    if (other.owner()->tag() != ConstantScriptable::Tag_Zone) return;
    // The first zone holds until a zone is left, so overlapping zones do not alternate.
    if (ZoneManager::CurrentZoneType() != ZoneType::Other) return;
    const EventZone* zone = other.owner()->GetComponent<EventZone>();
    // Checked on every contact step, so a deer that arrives riding gets the zone once it dismounts
    // inside.
    if (!zone || !VorrelManager::StateIsNormalOrHuman()) return;
    ZoneManager::CurrentZoneType(zone->zoneType);
}

void DZoneChecker::OnTriggerExit(engine::Collider& other) {
    if (other.owner()->tag() == ConstantScriptable::Tag_Zone) ZoneManager::CurrentZoneType(ZoneType::Other);
}

void GetItemCollider::OnTriggerEnter(engine::Collider& other) {
    if (Money* coin = other.owner()->GetComponent<Money>()) coin->GetMoney();
}
