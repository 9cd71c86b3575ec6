// An exact sweep of a sphere against a box shape. Bullet sweeps by conservative advancement,
// many closest-point searches per cast, and like its ray cast it works to a tolerance that
// grows with the shape (a ground slab hundreds of units wide). Against a box the first touch
// is found directly: the centre's path against the box grown by the radius (faces, rounded
// edges and corners).
#pragma once

#include <algorithm>
#include <cmath>

#include "engine/physics/detail/PhysicsWorldImpl.h"

namespace engine::detail {

struct BoxSweepHit {
    btScalar fraction = 1;
    btVector3 point{0, 0, 0};   // on the box's surface
    btVector3 normal{0, 1, 0};  // out of the box, toward the sphere
};

namespace box_sweep {

// Smallest root t in [0, best) of |p + d t|^2 = r^2 in the axes `use` picks, for a start
// outside (|p| > r there); false when none.
inline bool Enter(const double* p, const double* d, const bool* use, double r, double best, double& t) {
    double a = 0, b = 0, c = -r * r;
    for (int i = 0; i < 3; ++i)
        if (use[i]) a += d[i] * d[i], b += p[i] * d[i], c += p[i] * p[i];
    if (c <= 0 || b >= 0 || a < 1e-18) return false;
    const double disc = b * b - a * c;
    if (disc < 0) return false;
    const double root = (-b - std::sqrt(disc)) / a;
    if (root < 0 || root >= best) return false;
    t = root;
    return true;
}

}  // namespace box_sweep

// The sphere of `radius` moving from `from` to `to` (centres, world) against `box` at `pose`.
// A sphere that starts touching the box hits at fraction 0 when it moves toward it (and not
// when it moves away), as Bullet's sweep reports it.
inline bool SweepSphereBox(const btBoxShape& box, const btTransform& pose, const btVector3& from,
                           const btVector3& to, btScalar radius, BoxSweepHit& hit) {
    const btVector3 half = box.getHalfExtentsWithMargin();
    const btTransform inv = pose.inverse();
    const btVector3 la = inv(from), lb = inv(to);
    const double h[3] = {half[0], half[1], half[2]};
    const double a[3] = {la[0], la[1], la[2]};
    const double d[3] = {lb[0] - la[0], lb[1] - la[1], lb[2] - la[2]};
    const double r = std::max<double>(radius, 0);
    double q[3], n[3] = {0, 0, 0};

    // Touching at the start.
    double dist2 = 0;
    for (int i = 0; i < 3; ++i) {
        q[i] = std::clamp(a[i], -h[i], h[i]);
        dist2 += (a[i] - q[i]) * (a[i] - q[i]);
    }
    if (dist2 <= r * r) {
        if (dist2 > 1e-18) {
            const double len = std::sqrt(dist2);
            for (int i = 0; i < 3; ++i) n[i] = (a[i] - q[i]) / len;
        } else {  // centre inside: out through the nearest face
            int axis = 0;
            for (int i = 1; i < 3; ++i)
                if (h[i] - std::fabs(a[i]) < h[axis] - std::fabs(a[axis])) axis = i;
            n[axis] = a[axis] < 0 ? -1 : 1;
            q[axis] = n[axis] * h[axis];
        }
        if (n[0] * d[0] + n[1] * d[1] + n[2] * d[2] >= 0) return false;
        hit.fraction = 0;
    } else {
        double best = 1.0 + 1e-12, t = 0;
        int kind = -1;  // 0 face, 1 edge, 2 corner
        double feature[3] = {0, 0, 0};
        int faceAxis = 0, edgeAxis = 0;
        // Faces, pushed out by the radius.
        for (int i = 0; i < 3; ++i)
            for (double s : {-1.0, 1.0}) {
                const double plane = s * (h[i] + r);
                if (s * d[i] >= 0 || s * a[i] < h[i] + r) continue;
                const double ti = (plane - a[i]) / d[i];
                if (ti < 0 || ti >= best) continue;
                bool inside = true;
                for (int j = 0; j < 3; ++j)
                    if (j != i && std::fabs(a[j] + d[j] * ti) > h[j]) inside = false;
                if (!inside) continue;
                best = ti, kind = 0, faceAxis = i, feature[i] = s;
            }
        // Edges (cylinders of the radius along each of the twelve) and corners (spheres).
        for (int k = 0; k < 3; ++k) {
            const int j = (k + 1) % 3, l = (k + 2) % 3;
            for (double sj : {-1.0, 1.0})
                for (double sl : {-1.0, 1.0}) {
                    double p[3];
                    p[k] = 0, p[j] = a[j] - sj * h[j], p[l] = a[l] - sl * h[l];
                    bool use[3] = {false, false, false};
                    use[j] = use[l] = true;
                    if (box_sweep::Enter(p, d, use, r, best, t) && std::fabs(a[k] + d[k] * t) <= h[k]) {
                        best = t, kind = 1, edgeAxis = k;
                        feature[k] = 0, feature[j] = sj * h[j], feature[l] = sl * h[l];
                    }
                }
        }
        for (double sx : {-1.0, 1.0})
            for (double sy : {-1.0, 1.0})
                for (double sz : {-1.0, 1.0}) {
                    const double c[3] = {sx * h[0], sy * h[1], sz * h[2]};
                    const double p[3] = {a[0] - c[0], a[1] - c[1], a[2] - c[2]};
                    const bool use[3] = {true, true, true};
                    if (box_sweep::Enter(p, d, use, r, best, t)) {
                        best = t, kind = 2;
                        for (int i = 0; i < 3; ++i) feature[i] = c[i];
                    }
                }
        if (kind < 0) return false;
        double at[3];
        for (int i = 0; i < 3; ++i) at[i] = a[i] + d[i] * best;
        if (kind == 0) {
            n[faceAxis] = feature[faceAxis];
            for (int i = 0; i < 3; ++i) q[i] = i == faceAxis ? feature[i] * h[i] : at[i];
        } else {
            if (kind == 1) feature[edgeAxis] = at[edgeAxis];  // the nearest point of the edge
            double len = 0;
            for (int i = 0; i < 3; ++i) len += (at[i] - feature[i]) * (at[i] - feature[i]);
            len = std::sqrt(len);
            for (int i = 0; i < 3; ++i) {
                n[i] = len > 1e-12 ? (at[i] - feature[i]) / len : 0;
                q[i] = feature[i];
            }
        }
        hit.fraction = btScalar(std::min(best, 1.0));
    }
    hit.normal = pose.getBasis() * btVector3(btScalar(n[0]), btScalar(n[1]), btScalar(n[2]));
    hit.point = pose(btVector3(btScalar(q[0]), btScalar(q[1]), btScalar(q[2])));
    return true;
}

}  // namespace engine::detail
