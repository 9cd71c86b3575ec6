// DrawListBuilder: turns the live scene into a DrawList, with no GL context, in passes:
// the frame (cameras, lights, world matrices, debug lines), then per camera its view, its
// culled and visible renderers, its batches and its line renderers.
//
// Per camera: renderers outside the culling mask or the view are culled. The batched path
// (instancing on) also culls what solid boxes nearer the camera certainly hide
// (OcclusionBuffer), testing nearest first, puts the opaque items in up to kDepthBands slices
// of the view, nearest first, and batches runs of the same mesh, material and band. The
// one-call-per-box baseline keeps scene order and makes one batch per item. Main thread only;
// the builder keeps its scratch storage (and the list's) from frame to frame.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Bounds.h"
#include "engine/render/DrawList.h"
#include "engine/render/OcclusionBuffer.h"

namespace engine {

class Light;
class Mesh;
class MeshRenderer;

class DrawListBuilder {
public:
    // Coarse pixels across the occlusion picture: enough to see through the gaps between
    // blocks, few enough to cost well under a millisecond.
    static constexpr int kOcclusionWidth = 320;
    // Near boxes fill the depth buffer before far ones are shaded; a slice is worth its extra
    // calls only with plenty in it.
    static constexpr int kDepthBands = 4;
    static constexpr size_t kMinBandRenderers = 256;

    // Fills `out` for a scene picture of `width` x `height` pixels.
    void Build(int width, int height, bool instancing, DrawList& out);

private:
    struct Candidate {
        uint32_t renderer;
        const Mesh* mesh;
        Bounds world;
        ScreenBox box;
    };
    struct View;

    void GatherFrame(DrawList& out);
    void GatherLights(DrawList& out);
    void GatherMatrices(DrawList& out);
    void GatherDebugLines(DrawList& out);
    void BuildCamera(const Camera& camera, const DrawList& list, CameraDraws& out);
    void NearestPointLights(CameraDraws& out);
    void Cull(const View& view, CameraDraws& out);
    void Occlude(CameraDraws& out);
    static bool Collect(const MeshRenderer& r, uint32_t index, const Mesh& mesh, const Bounds& world,
                        int band, CameraDraws& out);
    static void SortItems(bool instancing, CameraDraws& out, std::vector<DrawItem>& scratch);
    static void MakeBatches(DrawBucket& bucket, bool batch);
    static void BuildRibbons(uint32_t mask, CameraDraws& out);

    std::vector<Camera*> cameras_;          // active, lowest depth first
    std::vector<const Light*> points_;      // the frame's point lights
    std::vector<const Light*> nearLights_;  // nearest first, for one camera
    struct Order {
        float nearZ;
        uint32_t renderer, index;  // index into candidates_
    };
    std::vector<Candidate> candidates_;  // in the view, for the occlusion test
    std::vector<Order> order_;           // candidates_, nearest first
    // The renderer and pose version each matrix was copied for: still renderers are not copied.
    std::vector<const MeshRenderer*> matrixOf_;
    std::vector<uint64_t> matrixPose_;
    OcclusionBuffer occlusion_;
    std::vector<DrawItem> sortScratch_;
};

}  // namespace engine
