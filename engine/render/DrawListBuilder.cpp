/*
 * Gathers the frame's cameras, lights, matrices and debug lines once, then runs culling, sorting,
 * batching and ribbon building for each camera. Cull either hands its survivors to Occlude through
 * candidates_ or sends them straight to Collect, which writes the opaque and blended items that
 * SortItems orders and MakeBatches cuts into runs. A renderer's index in
 * MeshRenderer::allRenderers() doubles as its matrix index, so that list must not change during a
 * build. Matrices are copied only when they changed, so successive builds with one builder need
 * the same DrawList.
 */
#include "engine/render/DrawListBuilder.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/core/StableSort.h"
#include "engine/core/Transform.h"
#include "engine/render/DebugDraw.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/QuadSources.h"

namespace engine {

namespace {

// A point p is on the inner side when Dot(n, p) + d >= 0. The normals are not unit length, so d is
// not a distance in world units.
struct Plane {
    Vector3 n;
    float d;
};

// The six planes of a view-projection matrix, facing inwards.
void FrustumPlanes(const Projective& vp, Plane out[6]) {
    // The matrix is stored by column, so a row is picked across the four columns.
    auto row = [&](int r) { return Vector4{vp.m[0][r], vp.m[1][r], vp.m[2][r], vp.m[3][r]}; };
    Vector4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
    auto mk = [](Vector4 a, Vector4 b, float s) {
        return Plane{{a.x + s * b.x, a.y + s * b.y, a.z + s * b.z}, a.w + s * b.w};
    };
    // A clip-space point is inside when -w <= x <= w, and likewise for y and z. Row 3 yields w, so
    // w + x >= 0 becomes row 3 plus row 0, and w - x >= 0 row 3 minus row 0.
    out[0] = mk(r3, r0, 1);
    out[1] = mk(r3, r0, -1);
    out[2] = mk(r3, r1, 1);
    out[3] = mk(r3, r1, -1);
    out[4] = mk(r3, r2, 1);
    out[5] = mk(r3, r2, -1);
}

bool Visible(const Plane planes[6], const Bounds& b) {
    for (int i = 0; i < 6; ++i) {
        const Plane& p = planes[i];
        // The box's half size measured along the normal. It carries the same scale as the centre's
        // value, so the unnormalized planes compare correctly. Only a box wholly behind one plane
        // is rejected; one beyond a frustum corner may still pass, which costs a draw but loses
        // nothing visible.
        float r =
            std::fabs(p.n.x) * b.extents.x + std::fabs(p.n.y) * b.extents.y + std::fabs(p.n.z) * b.extents.z;
        if (Vector3::Dot(p.n, b.center) + p.d < -r) return false;
    }
    return true;
}

void ToFloats(const Projective& p, float out[16]) {
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) out[c * 4 + r] = p.m[c][r];
}

// One shared instance, so its address is stable: items keep a pointer to it, and draws without a
// material can batch together.
const Material& DefaultMaterial() {
    static const Material m = [] {
        Material d;
        d.SetColor({1, 0, 1, 1});  // missing materials show in magenta
        return d;
    }();
    return m;
}

// A 0..1 fraction of `size` pixels.
int Pixels(float fraction, int size) {
    return static_cast<int>(std::lround(std::clamp(fraction, 0.0f, 1.0f) * size));
}

bool InMask(uint32_t mask, const Component& c) {
    // Masking with 31 keeps the shift within the 32 bits; layer 33 would share bit 1.
    return mask & (1u << (c.owner()->layer() & 31));
}

}  // namespace

// What BuildCamera works out for one camera before its renderers are tested.
struct DrawListBuilder::View {
    Projective viewProj;
    Plane planes[6];  // facing inwards
    uint32_t mask = 0;
    bool instancing = true;
};

void DrawListBuilder::Build(int width, int height, bool instancing, DrawList& out) {
    out.width = width;
    out.height = height;
    out.instancing = instancing;
    GatherFrame(out);
    // Resizing instead of clearing lets the cameras that remain keep the storage of their item and
    // vertex vectors.
    out.cameras.resize(cameras_.size());
    for (size_t i = 0; i < cameras_.size(); ++i) BuildCamera(*cameras_[i], out, out.cameras[i]);
}

void DrawListBuilder::GatherFrame(DrawList& out) {
    cameras_.clear();
    for (Camera* c : Camera::allCameras())
        if (c->isActiveAndEnabled()) cameras_.push_back(c);
    // Lowest depth first, ties in list order: an insertion sort, stable and without the
    // buffer a stable sort takes (there are a few cameras).
    for (size_t i = 1; i < cameras_.size(); ++i)
        for (size_t j = i; j > 0 && cameras_[j]->depth < cameras_[j - 1]->depth; --j)
            std::swap(cameras_[j], cameras_[j - 1]);
    GatherLights(out);
    out.settings = RenderSettings::Get();
    GatherMatrices(out);
    GatherDebugLines(out);
}

// The brightest directional light lights every camera; point lights are chosen per camera.
void DrawListBuilder::GatherLights(DrawList& out) {
    const Light* sun = nullptr;
    points_.clear();
    for (const Light* l : Light::allLights()) {
        if (!l->isActiveAndEnabled()) continue;
        if (l->type == LightType::Directional) {
            // The comparison is strict, so of equally bright lights the first in the list stays
            // the sun.
            if (!sun || l->intensity > sun->intensity) sun = l;
        } else {
            points_.push_back(l);
        }
    }
    out.sunDirection = sun ? sun->transform()->forward() : Vector3{0, -1, 0};
    out.sunColor = sun ? Color{sun->color.r * sun->intensity, sun->color.g * sun->intensity,
                               sun->color.b * sun->intensity, 1}
                       : Color{0, 0, 0, 1};
}

// World matrices for every live renderer, copied only for those that moved (or are new in
// their place in the list).
void DrawListBuilder::GatherMatrices(DrawList& out) {
    const auto& renderers = MeshRenderer::allRenderers();
    const size_t n = renderers.size();
    // A shorter list counts as a change even if no remaining matrix is copied.
    bool changed = n != matrixOf_.size();
    const uint64_t next = out.matricesVersion + 1;
    out.matrices.resize(n * 16);
    // The fill value reaches only newly added entries; existing ones keep the version they last
    // changed in.
    out.matrixChanged.resize(n, next);
    matrixOf_.resize(n, nullptr);
    matrixPose_.resize(n, 0);
    for (size_t i = 0; i < n; ++i) {
        const Transform* t = renderers[i]->transform();
        const uint64_t pose = t->poseVersion();
        // Both must match. If another renderer takes over this index, its matrix is copied even
        // though it never moved, because the slot still holds the previous one's.
        if (matrixOf_[i] == renderers[i] && matrixPose_[i] == pose) continue;
        matrixOf_[i] = renderers[i];
        matrixPose_[i] = pose;
        out.matrixChanged[i] = next;
        changed = true;
        const Matrix4x4& m = t->localToWorldMatrix();
        float* dst = &out.matrices[i * 16];
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 4; ++r) dst[c * 4 + r] = m.m[c][r];
    }
    // The version rises at most once per build, however many matrices changed, and matches the
    // number stamped on them above.
    if (changed) out.matricesVersion = next;
}

void DrawListBuilder::GatherDebugLines(DrawList& out) {
    for (auto& v : out.debugLines) v.clear();
    for (const DebugLine& l : DebugDraw::lines()) {
        // Each line becomes two consecutive vertices, in list 0 when depth-tested and list 1
        // otherwise.
        auto& v = out.debugLines[l.depthTest ? 0 : 1];
        v.push_back({l.from.x, l.from.y, l.from.z, l.color.r, l.color.g, l.color.b, l.color.a});
        v.push_back({l.to.x, l.to.y, l.to.z, l.color.r, l.color.g, l.color.b, l.color.a});
    }
}

void DrawListBuilder::BuildCamera(const Camera& camera, const DrawList& list, CameraDraws& out) {
    out.camera = &camera;
    const auto& rc = camera.rect;
    // Width and height are at least 1, since Occlude divides by the viewport width.
    out.viewport = {Pixels(rc[0], list.width), Pixels(rc[1], list.height),
                    std::max(1, Pixels(rc[2], list.width)), std::max(1, Pixels(rc[3], list.height))};
    out.clearFlags = camera.clearFlags;
    out.background = camera.backgroundColor;
    View view;
    // World points go to view space first, then to clip space, hence the projection on the left.
    view.viewProj = camera.projectionMatrix() * Projective::From(camera.worldToCameraMatrix());
    ToFloats(view.viewProj, out.viewProj);
    FrustumPlanes(view.viewProj, view.planes);
    view.mask = static_cast<uint32_t>(camera.cullingMask);
    view.instancing = list.instancing;
    out.position = camera.transform()->position();
    // Has to follow the position and precede Cull: it sorts by distance from out.position, and
    // Collect reads out.points to set pointLit.
    NearestPointLights(out);

    out.opaque.items.clear();
    out.blended.items.clear();
    out.culled.clear();
    out.visibleRenderers = 0;
    out.depthBands = 1;
    Cull(view, out);
    if (view.instancing) Occlude(out);
    SortItems(view.instancing, out, sortScratch_);
    MakeBatches(out.opaque, view.instancing);
    MakeBatches(out.blended, false);  // strictly back to front
    BuildRibbons(view.mask, out);
    const Transform* ct = camera.transform();
    // Has to come after BuildRibbons, which empties out.ribbons before filling it.
    QuadSources::AppendAll({out.position, ct->right(), ct->up(), view.mask}, out.ribbons);
}

// The nearest point lights, for every variant the camera draws with.
void DrawListBuilder::NearestPointLights(CameraDraws& out) {
    // A copy, because every camera sorts it by its own distance while points_ serves them all.
    nearLights_ = points_;
    Vector3 camPos = out.position;
    std::sort(nearLights_.begin(), nearLights_.end(), [&](const Light* a, const Light* b) {
        return (a->transform()->position() - camPos).SqrMagnitude() <
               (b->transform()->position() - camPos).SqrMagnitude();
    });
    PointLightSet& p = out.points;
    p = {};
    p.count = std::min<int>(PointLightSet::kMax, static_cast<int>(nearLights_.size()));
    for (int i = 0; i < p.count; ++i) {
        const Light& l = *nearLights_[i];
        Vector3 pos = l.transform()->position();
        p.position[i * 4] = pos.x;
        p.position[i * 4 + 1] = pos.y;
        p.position[i * 4 + 2] = pos.z;
        p.position[i * 4 + 3] = std::max(l.range, 1e-3f);
        p.color[i * 3] = l.color.r * l.intensity;
        p.color[i * 3 + 1] = l.color.g * l.intensity;
        p.color[i * 3 + 2] = l.color.b * l.intensity;
    }
}

// Layer mask and frustum. The batched path leaves the survivors to Occlude; the baseline
// collects them in scene order.
void DrawListBuilder::Cull(const View& view, CameraDraws& out) {
    const auto& renderers = MeshRenderer::allRenderers();
    candidates_.clear();
    for (size_t i = 0; i < renderers.size(); ++i) {
        const MeshRenderer* r = renderers[i];
        if (!InMask(view.mask, *r)) {
            out.culled.push_back({r, CullReason::Layer});
            continue;
        }
        const MeshFilter* f = r->filter();
        // A renderer without a mesh is left out silently: it appears neither in the items nor in
        // culled.
        if (!f || !f->sharedMesh()) continue;
        const Mesh& mesh = *f->sharedMesh();
        const Matrix4x4& toWorld = r->transform()->localToWorldMatrix();
        Bounds world = mesh.bounds().Transformed(toWorld);
        if (!Visible(view.planes, world)) {
            out.culled.push_back({r, CullReason::Frustum});
            continue;
        }
        // The screen box is made from the mesh's local bounds and its matrix, not from the world
        // box, which can be looser once the object is rotated.
        if (view.instancing)
            candidates_.push_back({static_cast<uint32_t>(i), &mesh, world,
                                   ScreenBox::Project(view.viewProj, mesh.bounds(), toWorld)});
        else
            Collect(*r, static_cast<uint32_t>(i), mesh, world, 0, out);
    }
}

// Nearest first, skipping what the solid boxes already collected hide, in depth bands.
void DrawListBuilder::Occlude(CameraDraws& out) {
    // Small keys sort faster than whole candidates.
    order_.clear();
    for (size_t k = 0; k < candidates_.size(); ++k)
        order_.push_back({candidates_[k].box.nearZ, candidates_[k].renderer, static_cast<uint32_t>(k)});
    std::sort(order_.begin(), order_.end(), [](const Order& a, const Order& b) {
        // The renderer index settles equal depths, so the order does not depend on how std::sort
        // treats ties.
        return a.nearZ < b.nearZ || (a.nearZ == b.nearZ && a.renderer < b.renderer);
    });
    int vw = out.viewport.width, vh = out.viewport.height;
    int ow = std::min(vw, kOcclusionWidth);
    // The occlusion picture keeps the viewport's shape: 1280 x 720 becomes 320 x 180. A viewport
    // narrower than 320 uses its own width.
    occlusion_.Begin(ow, std::max(1, static_cast<int>(std::lround(static_cast<float>(ow) * vh / vw))));
    // 100 candidates give 0, raised to 1; 1000 give 3; 5000 give 19, cut to 4.
    size_t bands = std::clamp<size_t>(candidates_.size() / kMinBandRenderers, 1, kDepthBands);
    out.depthBands = static_cast<int>(bands);
    const auto& renderers = MeshRenderer::allRenderers();
    for (size_t k = 0; k < order_.size(); ++k) {
        const Candidate& c = candidates_[order_[k].index];
        const MeshRenderer* r = renderers[c.renderer];
        // Tested before its own box is added, so a renderer cannot hide itself. Only boxes earlier
        // in the order can hide it, which is why the sort comes first.
        if (occlusion_.Hidden(c.box)) {
            out.culled.push_back({r, CullReason::Occluded});
            continue;
        }
        // Bands split the candidates by rank, not by depth range. With 1000 candidates and 3
        // bands, ranks 0 to 333 are band 0, 334 to 666 band 1 and the rest band 2. Hidden
        // candidates still use up a rank.
        int band = static_cast<int>(k * bands / candidates_.size());
        if (Collect(*r, c.renderer, *c.mesh, c.world, band, out)) occlusion_.AddOccluder(c.box);
    }
}

// Queues the renderer's draws; true when they can hide what lies behind them.
bool DrawListBuilder::Collect(const MeshRenderer& r, uint32_t index, const Mesh& mesh, const Bounds& world,
                              int band, CameraDraws& out) {
    const PointLightSet& lights = out.points;
    bool pointLit = false;
    for (int l = 0; l < lights.count && !pointLit; ++l) {
        // Squared distance from the light to the box, against its range with a little slack.
        const float* p = &lights.position[l * 4];
        Vector3 c{p[0], p[1], p[2]};
        Vector3 lo = world.min(), hi = world.max();
        // The point of the box nearest the light. A light inside the box gives q == c and distance
        // 0. A light 3 units away with range 3 has a reach of 3.013, so it counts.
        Vector3 q{std::clamp(c.x, lo.x, hi.x), std::clamp(c.y, lo.y, hi.y), std::clamp(c.z, lo.z, hi.z)};
        float reach = p[3] * 1.001f + 0.01f;
        pointLit = (q - c).SqrMagnitude() < reach * reach;
    }
    ++out.visibleRenderers;
    const auto& mats = r.sharedMaterials();
    bool solid = mesh.solidBox();
    // Measured to the transform's position, not the box centre. The square is enough, as it is
    // only compared.
    float distance = (r.transform()->position() - out.position).SqrMagnitude();
    for (int s = 0; s < mesh.subMeshCount(); ++s) {
        // Submeshes past the end of the list reuse the last material: three submeshes with two
        // materials take 0, 1, 1.
        const Material* m = mats.empty() ? nullptr : mats[std::min<size_t>(s, mats.size() - 1)].get();
        if (!m) m = &DefaultMaterial();
        DrawItem item{&r, &mesh, s, m, index, distance, band, pointLit};
        if (m->transparent()) {
            out.blended.items.push_back(item);
            // One transparent submesh is enough to stop the whole renderer from being an occluder,
            // since things behind it may show through.
            solid = false;
        } else {
            out.opaque.items.push_back(item);
        }
    }
    return solid;
}

void DrawListBuilder::SortItems(bool instancing, CameraDraws& out, std::vector<DrawItem>& scratch) {
    auto& opaque = out.opaque.items;
    if (instancing) {
        // Every field MakeBatches compares ranks above distance, so items that can share a batch
        // end up side by side. Band ranks above material: near slices are drawn first at the price
        // of splitting a material's run between bands. The pointer comparisons only group equal
        // items; their order has no meaning.
        std::sort(opaque.begin(), opaque.end(), [](const DrawItem& a, const DrawItem& b) {
            if (a.material->renderQueue != b.material->renderQueue)
                return a.material->renderQueue < b.material->renderQueue;
            if (a.band != b.band) return a.band < b.band;
            if (a.material != b.material) return a.material < b.material;
            if (a.pointLit != b.pointLit) return a.pointLit < b.pointLit;
            if (a.mesh != b.mesh) return a.mesh < b.mesh;
            if (a.submesh != b.submesh) return a.submesh < b.submesh;
            return a.distance < b.distance;  // front to back inside a batch: less overdraw
        });
    } else {
        StableSort(opaque, scratch, [](const DrawItem& a, const DrawItem& b) {
            return a.material->renderQueue < b.material->renderQueue;
        });
    }
    // Blended items ignore renderQueue and go farthest first, so nearer surfaces mix over what is
    // already drawn.
    StableSort(out.blended.items, scratch,
               [](const DrawItem& a, const DrawItem& b) { return a.distance > b.distance; });
}

// With `batch`, each run of the same mesh, submesh, material, light set and band is one batch.
void DrawListBuilder::MakeBatches(DrawBucket& bucket, bool batch) {
    const auto& items = bucket.items;
    bucket.batches.clear();
    size_t i = 0;
    while (i < items.size()) {
        size_t j = i + 1;
        if (batch)
            while (j < items.size() && items[j].mesh == items[i].mesh &&
                   items[j].material == items[i].material && items[j].submesh == items[i].submesh &&
                   items[j].band == items[i].band && items[j].pointLit == items[i].pointLit)
                ++j;
        // Set only when an item of another band follows, so the final batch never has it. Items of
        // one kind in bands 0, 0, 1 give {0, 2, true} and {2, 1, false}.
        bool endsBand = batch && j < items.size() && items[j].band != items[i].band;
        bucket.batches.push_back({static_cast<uint32_t>(i), static_cast<uint32_t>(j - i), endsBand});
        i = j;
    }
}

// Line renderers as ribbons turned to face the camera.
void DrawListBuilder::BuildRibbons(uint32_t mask, CameraDraws& out) {
    out.ribbons.clear();
    Vector3 camPos = out.position;
    for (const LineRenderer* lr : LineRenderer::allLines()) {
        if (!InMask(mask, *lr)) continue;
        std::vector<Vector3> pts = lr->WorldPositions();
        // Repeating the first point closes the loop with one more segment. Two points are left
        // open, as closing them would only retrace the same segment.
        if (lr->loop && pts.size() > 2) pts.push_back(pts.front());
        // Also keeps n - 1 above zero for the division below.
        if (pts.size() < 2) continue;
        Color tint = lr->material ? lr->material->color() : Color{1, 1, 1, 1};
        size_t n = pts.size();
        std::vector<Vector3> left(n), right(n);
        std::vector<Color> cols(n);
        for (size_t i = 0; i < n; ++i) {
            // Runs by point index, not by length: five points get 0, 0.25, 0.5, 0.75 and 1 however
            // far apart they are.
            float t = static_cast<float>(i) / static_cast<float>(n - 1);
            // Inner points use the direction from the previous to the next point, which bends the
            // ribbon evenly at a corner; the end points use their single neighbour.
            Vector3 tangent = pts[std::min(i + 1, n - 1)] - pts[i > 0 ? i - 1 : 0];
            // Perpendicular to both the line and the direction to the camera, so the ribbon shows
            // its full width to the viewer.
            Vector3 side = Vector3::Cross(tangent, camPos - pts[i]).Normalized();
            float w = math::Lerp(lr->startWidth, lr->endWidth, t) * 0.5f;
            left[i] = pts[i] - side * w;
            right[i] = pts[i] + side * w;
            Color a = lr->startColor, b = lr->endColor;
            cols[i] = {math::Lerp(a.r, b.r, t) * tint.r, math::Lerp(a.g, b.g, t) * tint.g,
                       math::Lerp(a.b, b.b, t) * tint.b, math::Lerp(a.a, b.a, t) * tint.a};
        }
        auto put = [&](Vector3 p, Color c) { out.ribbons.push_back({p.x, p.y, p.z, c.r, c.g, c.b, c.a}); };
        // Two triangles per segment, sharing the diagonal from left[i] to right[i + 1].
        // Neighbouring segments reuse the same edge points, so no gap opens between them; four
        // points give 18 vertices.
        for (size_t i = 0; i + 1 < n; ++i) {
            put(left[i], cols[i]);
            put(right[i], cols[i]);
            put(right[i + 1], cols[i + 1]);
            put(left[i], cols[i]);
            put(right[i + 1], cols[i + 1]);
            put(left[i + 1], cols[i + 1]);
        }
    }
}

}  // namespace engine
