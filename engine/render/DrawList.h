// DrawList: what one frame draws, as plain data. DrawListBuilder fills it from the live
// cameras, lights, renderers, line renderers and debug lines with no GL context; the GL
// renderer only submits what it says, so tests read the same list the picture comes from.
//
// Pointers in the list (cameras, renderers, meshes, materials) are valid for the frame it
// was built in only. Each kind of drawing is its own part of CameraDraws (meshes, ribbons)
// or of the frame (debug lines), drawn by its own pass: a new kind is a new part and a new
// pass, not a branch in another.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSettings.h"

namespace engine {

class Material;
class Mesh;
class MeshRenderer;

// One submesh of one renderer with one material.
struct DrawItem {
    const MeshRenderer* renderer;
    const Mesh* mesh;
    int submesh;
    const Material* material;
    uint32_t matrix;  // index into DrawList::matrices
    float distance;   // squared, from the camera, for blended draws
    int band;         // depth band of the batched path, nearest first
    bool pointLit;    // some of the camera's point lights reach its bounds
};

// A run of items drawn by one call (instanced) or one call per item, in submit order.
struct DrawBatch {
    uint32_t first = 0, count = 0;  // into the list's items
    bool endsBand = false;          // the last of its depth band: handed to the GPU at once
};

// Items and their batches; batches cover the items in order.
struct DrawBucket {
    std::vector<DrawItem> items;
    std::vector<DrawBatch> batches;
};

enum class CullReason : uint8_t {
    Layer,     // not in the camera's culling mask
    Frustum,   // outside the view
    Occluded,  // behind solid boxes nearer the camera
};

struct CulledRenderer {
    const MeshRenderer* renderer;
    CullReason reason;
};

// A coloured vertex of ribbons and debug lines.
struct LineVertex {
    float x, y, z, r, g, b, a;
};

// The nearest point lights to a camera, in the lit shader's layout.
struct PointLightSet {
    static constexpr int kMax = 4;
    int count = 0;
    float position[kMax * 4] = {};  // x, y, z, range
    float color[kMax * 3] = {};     // colour times intensity
};

struct Viewport {
    int x = 0, y = 0, width = 1, height = 1;  // pixels of the scene picture
};

struct CameraDraws {
    const Camera* camera = nullptr;
    Viewport viewport;
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    Color background;
    float viewProj[16] = {};  // column-major
    Vector3 position;
    PointLightSet points;
    int visibleRenderers = 0;            // passed culling
    int depthBands = 1;                  // slices the opaque items were sorted into
    DrawBucket opaque;                   // by queue, band, material, mesh; front to back inside a batch
    DrawBucket blended;                  // back to front, one item a batch
    std::vector<CulledRenderer> culled;  // in the order they were tested
    std::vector<LineVertex> ribbons;     // line renderers as camera-facing triangles
};

struct DrawList {
    int width = 1, height = 1;  // of the scene picture
    bool instancing = true;
    RenderSettingsState settings;
    Vector3 sunDirection{0, -1, 0};
    Color sunColor{0, 0, 0, 1};             // colour times intensity; black without a directional light
    std::vector<float> matrices;            // world matrices, 16 floats (column-major) per live renderer
    uint64_t matricesVersion = 0;           // counts the frames in which any of them changed
    std::vector<uint64_t> matrixChanged;    // per matrix: the matricesVersion it last changed in
    std::vector<LineVertex> debugLines[2];  // depth-tested, then drawn over everything
    std::vector<CameraDraws> cameras;       // lowest depth first
};

}  // namespace engine
