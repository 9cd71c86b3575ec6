/*
 * Describes a way point's two data fields and draws its next target by picking a random index into
 * the list.
 */
#include "engine/kits/locomotion/WayPoint.h"

#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/data/Schema.h"

namespace engine {

void WayPoint::Describe(Schema<WayPoint>& s) {
    s.Field("stoppingDistance", &WayPoint::stoppingDistance);
    s.Field("nextTargets", &WayPoint::nextTargets);
}

Transform* WayPoint::NextTarget() {
    // Leaves before the draw, which needs at least one entry.
    if (nextTargets.empty()) return nullptr;
    return nextTargets[Random::Range(0, static_cast<int>(nextTargets.size()))].Get();
}

}  // namespace engine
