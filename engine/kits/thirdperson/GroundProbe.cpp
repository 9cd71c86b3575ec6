/*
 * Turns one downward ray into a slope verdict by comparing the hit normal's y with cosines.
 */
#include "engine/kits/thirdperson/GroundProbe.h"

#include <cmath>

#include "engine/physics/Physics.h"

namespace engine {

GroundProbe ProbeGround(Vector3 origin, float distance, uint32_t layerMask, float maxSlopeDegrees) {
    GroundProbe probe;
    RaycastHit hit;
    // The negated test also turns away a NaN distance.
    if (!(distance > 0) || !Physics::Raycast(origin, Vector3{0, -1, 0}, hit, distance, layerMask,
                                             QueryTriggerInteraction::Ignore))
        return probe;
    probe.hit = true;
    probe.point = hit.point;
    probe.collider = hit.collider;
    probe.steep = hit.normal.y < 0.70710677f;
    // With a limit of 60 degrees, a y of 0.6 is both steep and walkable (0.6 > 0.5).
    probe.walkable = hit.normal.y > std::cos(maxSlopeDegrees * kDeg2Rad);
    if (probe.walkable) probe.normal = hit.normal;
    probe.hitNormal = hit.normal;
    return probe;
}

}  // namespace engine
