// OcclusionBuffer: a coarse depth picture on the CPU that tells which boxes are certainly
// hidden behind solid boxes nearer the camera, so the renderer can skip them before the GPU
// spends vertex and pixel work on them. Used per camera, main thread only.
//
// Contract: the answers are conservative. A box counts as hidden only when every coarse pixel
// its screen outline touches is wholly covered by occluders whose drawn faces all lie nearer
// than the box's nearest point; occluders mark only the pixels their silhouette covers
// completely, at the farthest depth of their faces turned to the camera. Anything that reaches past the near
// or far plane is never hidden and never occludes. The caller adds boxes nearest first (ScreenBox::nearZ) and
// adds as occluders only closed opaque boxes that it really draws for this camera.
#pragma once

#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Camera.h"
#include "engine/render/Mesh.h"

namespace engine {

// A box (mesh bounds moved by a world matrix) projected by a view-projection matrix.
struct ScreenBox {
    float x[8], y[8];  // corners in normalised device coordinates
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    float nearZ = 0, farZ = 0;  // depth (-1 near plane .. 1 far plane) of the nearest and farthest corner
    // The farthest depth of the faces turned to the camera: no drawn point of the box inside
    // its outline lies deeper (farZ for mirrored boxes, whose faces the GPU draws inside out).
    float coverZ = 0;
    bool inDepthRange = false;  // every corner lies between the near and far planes

    static ScreenBox Project(const Projective& viewProj, const Bounds& local, const Matrix4x4& toWorld);
};

class OcclusionBuffer {
public:
    // Starts an empty picture of `width` x `height` coarse pixels over the whole viewport.
    void Begin(int width, int height);
    bool Hidden(const ScreenBox& box) const;
    void AddOccluder(const ScreenBox& box);

    int width() const { return w_; }
    int height() const { return h_; }

private:
    bool RectCovered(int y0, int y1, float left, float right, float limit) const;

    int w_ = 0, h_ = 0;
    std::vector<float> depth_;  // nearest full-cover occluder depth per pixel, rows bottom-up
};

}  // namespace engine
