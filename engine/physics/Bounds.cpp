// The point tests of Bounds (engine/core/Bounds.h) that physics answers with; Transformed lives
// with the meshes.
#include "engine/core/Bounds.h"

#include <algorithm>

namespace engine {

Vector3 Bounds::ClosestPoint(Vector3 p) const {
    Vector3 a = min(), b = max();
    return {std::clamp(p.x, a.x, b.x), std::clamp(p.y, a.y, b.y), std::clamp(p.z, a.z, b.z)};
}

bool Bounds::Contains(Vector3 p) const {
    Vector3 a = min(), b = max();
    return p.x >= a.x && p.x <= b.x && p.y >= a.y && p.y <= b.y && p.z >= a.z && p.z <= b.z;
}

}  // namespace engine
