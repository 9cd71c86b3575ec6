/*
 * Recognises the deer by the DHitbox component on the entering object, and without a hub only
 * writes the log line.
 */
#include "player/DeadCollider.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "player/DHitbox.h"
#include "player/VorrelManager.h"

void DeadCollider::OnTriggerEnter(engine::Collider& other) {
    if (!other.owner() || !other.owner()->GetComponent<DHitbox>()) return;
    engine::Log::Print("DeadColliderに触れた。", this);
    if (VorrelManager* hub = VorrelManager::Instance()) hub->SetPosition_Air();
}
