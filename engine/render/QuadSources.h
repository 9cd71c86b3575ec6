// Camera-facing quads from outside the renderer (particles): a source is listed while it
// wants drawing and, per camera, appends its quads as coloured triangles to the camera's
// ribbons, drawn blended with them. The list lives in the current context.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/DrawList.h"

namespace engine {

// What a source needs of the camera to turn its quads towards it.
struct QuadView {
    Vector3 position;   // the camera's
    Vector3 right, up;  // its axes in world space
    uint32_t mask = 0;  // the camera's culling mask
};

class QuadSource {
public:
    virtual ~QuadSource() = default;
    virtual void AppendQuads(const QuadView& view, std::vector<LineVertex>& out) const = 0;
};

namespace QuadSources {
void Add(QuadSource* source, int32_t& slot);  // `slot` is the source's own, -1 while unlisted
void Remove(int32_t& slot);
const std::vector<QuadSource*>& All();
// Appends every listed source's quads for one camera.
void AppendAll(const QuadView& view, std::vector<LineVertex>& out);
}  // namespace QuadSources

}  // namespace engine
