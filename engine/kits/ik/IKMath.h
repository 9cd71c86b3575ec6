// Small rotation helpers the IK solvers share.
#pragma once

#include <cmath>

#include "engine/core/Math.h"

namespace engine::ik {

// The shortest rotation taking direction `from` onto direction `to`; identity for zero input.
inline Quaternion FromToRotation(Vector3 from, Vector3 to) {
    const float lf = from.Magnitude(), lt = to.Magnitude();
    if (lf < 1e-6f || lt < 1e-6f) return Quaternion::Identity();
    const Vector3 a = from / lf, b = to / lt;
    const float d = Vector3::Dot(a, b);
    if (d > 1.0f - 1e-6f) return Quaternion::Identity();
    if (d < -1.0f + 1e-6f) {
        // Opposite: any axis at right angles will do.
        Vector3 axis = Vector3::Cross(a, Vector3::Right());
        if (axis.SqrMagnitude() < 1e-6f) axis = Vector3::Cross(a, Vector3::Up());
        return Quaternion::AngleAxis(180.0f, axis);
    }
    const Vector3 c = Vector3::Cross(a, b);
    const float s = std::sqrt((1 + d) * 2);
    return {c.x / s, c.y / s, c.z / s, s * 0.5f};
}

}  // namespace engine::ik
