/*
 * Lists the line's data fields, tracks enabled lines and gives their points in world space.
 * Enabling adds a line to a list held by the current Context, disabling removes it, and allLines()
 * hands out that list by reference.
 */
#include "engine/render/LineRenderer.h"

#include "engine/core/Context.h"
#include "engine/core/Transform.h"
#include "engine/render/Registry.h"

namespace engine {

namespace {
struct LiveLineRenderers {
    detail::LiveList<LineRenderer> list;
};
detail::LiveList<LineRenderer>& Live() {
    return Context::Current().Get<LiveLineRenderers>().list;
}
}  // namespace

void LineRenderer::Describe(Schema<LineRenderer>& s) {
    s.Field("positions", &LineRenderer::positions);
    s.Field("startWidth", &LineRenderer::startWidth);
    s.Field("endWidth", &LineRenderer::endWidth);
    s.Field("startColor", &LineRenderer::startColor);
    s.Field("endColor", &LineRenderer::endColor);
    s.Field("useWorldSpace", &LineRenderer::useWorldSpace);
    s.Field("loop", &LineRenderer::loop);
    s.Field("material", &LineRenderer::material);
}

std::vector<Vector3> LineRenderer::WorldPositions() const {
    // Both branches return a new vector, so a caller can change the result without moving the
    // line. In object space, a point (0, 0, 0) comes out at the object's own position.
    if (useWorldSpace) return positions;
    std::vector<Vector3> out;
    out.reserve(positions.size());
    const Matrix4x4& m = transform()->localToWorldMatrix();
    for (const auto& p : positions) out.push_back(m.MultiplyPoint(p));
    return out;
}

void LineRenderer::OnEnable() { Live().Add(this, slot_); }
void LineRenderer::OnDisable() { Live().Remove(slot_); }
const std::vector<LineRenderer*>& LineRenderer::allLines() { return Live().items(); }

}  // namespace engine
