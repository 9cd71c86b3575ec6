/*
 * Collects overlay triangles into one vertex array plus batches that name ranges of it, both kept
 * per Context. Clear empties the two together, since a batch's range means nothing without its
 * vertices.
 */
#include "engine/render/Overlay.h"

#include "engine/core/Context.h"

namespace engine {

namespace {
struct Lists {
    std::vector<OverlayBatch> batches;
    std::vector<OverlayVertex> vertices;
};
Lists& L() {
    return Context::Current().Get<Lists>();
}
}  // namespace

void Overlay::Clear() {
    L().batches.clear();
    L().vertices.clear();
}

void Overlay::Add(const Camera* camera, const std::shared_ptr<Texture>& texture, const OverlayVertex* vertices,
                  size_t count) {
    if (count == 0) return;
    Lists& l = L();
    // Only the last batch can grow, which keeps submission order: textures A, B, A give three
    // batches.
    if (l.batches.empty() || l.batches.back().camera != camera || l.batches.back().texture != texture)
        l.batches.push_back({camera, texture, l.vertices.size(), 0});
    l.vertices.insert(l.vertices.end(), vertices, vertices + count);
    l.batches.back().count += count;
}

const std::vector<OverlayBatch>& Overlay::batches() { return L().batches; }
const std::vector<OverlayVertex>& Overlay::vertices() { return L().vertices; }

}  // namespace engine
