// Axis-aligned box in world space, shared by rendering (mesh and renderer bounds) and physics
// (collider bounds). Transformed lives with the meshes, Contains and ClosestPoint with physics.
#pragma once

#include "engine/core/Math.h"

namespace engine {

struct Bounds {
    Vector3 center;
    Vector3 extents;  // half the size
    Vector3 size() const { return extents * 2.0f; }
    Vector3 min() const { return center - extents; }
    Vector3 max() const { return center + extents; }
    // The axis-aligned box around this box moved by `m`.
    Bounds Transformed(const Matrix4x4& m) const;
    bool Contains(Vector3 p) const;
    Vector3 ClosestPoint(Vector3 p) const;  // p itself when inside
};

}  // namespace engine
