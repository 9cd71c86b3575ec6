// The gap between the cores of two convex shapes, in closed form for the pairs that have a
// short one: a sphere's core is its centre, a capsule's its segment, a box's the box less its
// margin; the margins (the radii, the box's rounding) are not part of it. Trigger pairs, and
// spheres and capsules against boxes, test these shapes every step, and a general distance
// solver costs several times as much.
#pragma once

#include <btBulletCollisionCommon.h>

namespace engine::detail {

struct CoreGap {
    btVector3 normal;    // from b's core towards a's, when apart
    btVector3 pointOnB;  // on b's core
    btScalar distance = 0;
};

enum class CoreResult {
    Apart,    // `gap` holds the closest points' distance and direction
    Overlap,  // the cores meet
    NoForm,   // apart, but no closed form for how far (a box against a box), or no closed
              // form at all
};

CoreResult CoreDistance(const btConvexShape& a, const btTransform& ta, const btConvexShape& b,
                        const btTransform& tb, CoreGap& gap);

// A distance the cores are at least apart: their centres' distance less the radii of the
// spheres that hold them. Below zero when they may meet.
btScalar CoreLowerBound(const btConvexShape& a, const btTransform& ta, const btConvexShape& b,
                        const btTransform& tb);

}  // namespace engine::detail
