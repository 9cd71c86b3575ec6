// Overlay: flat, screen-space triangles drawn over the 3D picture (the UI module fills it).
//
// Coordinates are screen pixels from the bottom-left corner (as Camera screen points); colours
// multiply the texture (null: plain white). Batches bound to a camera are drawn by that camera
// after its own content (lines included), clipped to its viewport, in submission order; batches
// with no camera are drawn after every camera, over the whole screen at screen resolution
// (not the render scale). The list is kept until the next Clear: its owner refills it each
// frame before the render phase. Blending is straight alpha; no depth test.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

namespace engine {

class Camera;
class Texture;

struct OverlayVertex {
    float x, y;     // screen pixels
    float u, v;     // texture coordinates (v = 0 at the texture's bottom row)
    float r, g, b, a;
};

struct OverlayBatch {
    const Camera* camera = nullptr;  // null: over the whole screen, after all cameras
    std::shared_ptr<Texture> texture;
    size_t first = 0;  // into Overlay::vertices(), triangles
    size_t count = 0;
};

class Overlay {
public:
    static void Clear();
    // Adds triangles (count a multiple of 3); runs on the same camera and texture merge.
    static void Add(const Camera* camera, const std::shared_ptr<Texture>& texture, const OverlayVertex* vertices,
                    size_t count);
    static const std::vector<OverlayBatch>& batches();
    static const std::vector<OverlayVertex>& vertices();
};

}  // namespace engine
