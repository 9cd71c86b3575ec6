// An exact ray test against a box shape. Bullet's convex ray cast works to a tolerance that
// grows with the shape: against a box hundreds of units wide (a ground slab) it lands several
// centimetres off and misses rays that start just above the surface. Boxes are simple enough
// to test exactly.
#pragma once

#include <algorithm>
#include <cmath>

#include "engine/physics/detail/PhysicsWorldImpl.h"

namespace engine::detail {

// The entry of the ray from `from` to `to` into `box` at `pose`: the fraction along the ray
// and the world normal of the face it enters. False when it misses or starts inside.
inline bool RayBox(const btBoxShape& box, const btTransform& pose, const btVector3& from, const btVector3& to,
                   btScalar& fraction, btVector3& normal) {
    const btVector3 half = box.getHalfExtentsWithMargin();
    const btTransform inv = pose.inverse();
    const btVector3 a = inv(from), b = inv(to);
    const btVector3 d = b - a;
    double enter = 0, exit = 1;
    int axis = -1;
    double sign = 0;
    bool inside = true;
    for (int i = 0; i < 3; ++i) {
        const double lo = -half[i], hi = half[i], o = a[i], di = d[i];
        if (o < lo || o > hi) inside = false;
        if (std::fabs(di) < 1e-12) {
            if (o < lo || o > hi) return false;
            continue;
        }
        double t0 = (lo - o) / di, t1 = (hi - o) / di;
        double s = -1;
        if (t0 > t1) {
            std::swap(t0, t1);
            s = 1;
        }
        if (t0 > enter) {
            enter = t0;
            axis = i;
            sign = s;
        }
        exit = std::min(exit, t1);
        if (enter > exit) return false;
    }
    if (inside || axis < 0) return false;
    btVector3 local(0, 0, 0);
    local[axis] = btScalar(sign);
    normal = pose.getBasis() * local;
    fraction = btScalar(enter);
    return true;
}

}  // namespace engine::detail
