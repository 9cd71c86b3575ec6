#include "player/UnderGround.h"

#include "engine/core/Transform.h"
#include "player/VorrelManager.h"

void UnderGround::UpdateMe() {
    // No deer: stay put rather than jump to the origin.
    if (!VorrelManager::Instance()) return;
    const engine::Vector3 deer = VorrelManager::DPosition();
    engine::Transform* t = transform();
    t->SetPosition(engine::Vector3{deer.x, t->position().y, deer.z});
}
