/*
 * Registers the authored fields of way points and action zones, and draws the waiting time at a
 * way point.
 */
#include "engine/kits/locomotion/AnimalWayPoint.h"

#include <algorithm>

#include "engine/core/Random.h"
#include "engine/data/Schema.h"

namespace engine {

void AnimalWayPoint::Describe(Schema<AnimalWayPoint>& s) {
    s.Field("pointType", &AnimalWayPoint::pointType);
    s.Field("waitMin", &AnimalWayPoint::waitMin);
    s.Field("waitMax", &AnimalWayPoint::waitMax);
    s.Field("nextTarget", &AnimalWayPoint::nextTarget);
    s.Field("stoppingDistance", &AnimalWayPoint::stoppingDistance);
}

float AnimalWayPoint::WaitTime() const {
    // Limits are put in order first: negative times become 0, and waitMin 5 with waitMax 2 gives a
    // fixed wait of 5.
    const float lo = std::max(0.0f, waitMin), hi = std::max(lo, waitMax);
    return hi > lo ? Random::Range(lo, hi) : lo;
}

void AnimalActionZone::Describe(Schema<AnimalActionZone>& s) {
    s.Field("moveToExit", &AnimalActionZone::moveToExit);
    s.Field("waitTime", &AnimalActionZone::waitTime);
}

}  // namespace engine
