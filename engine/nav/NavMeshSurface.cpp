/*
 * Gathers the box colliders, links and area volumes of the loaded scenes, turns them into
 * world-space input and hands it to NavMesh::Build. An enabled surface queues itself in the shared
 * Nav() state; BuildWaiting drains that queue, and Start builds a surface the queue did not reach.
 * Both set tried_ first, so the automatic build happens once per surface, while BuildNavMesh
 * itself can be called again. A successful build stores its serial in built_, by which OnDestroy
 * tells whether the current mesh is still this surface's own.
 */
#include "engine/nav/NavMeshSurface.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/data/Schema.h"
#include "engine/nav/detail/NavState.h"
#include "engine/physics/Collider.h"

namespace engine {

void NavMeshSurface::Describe(Schema<NavMeshSurface>& s) {
    s.Field("center", &NavMeshSurface::center);
    s.Field("size", &NavMeshSurface::size);
    s.Field("cellSize", &NavMeshSurface::cellSize);
    s.Field("cellHeight", &NavMeshSurface::cellHeight);
    s.Field("agentRadius", &NavMeshSurface::agentRadius);
    s.Field("agentHeight", &NavMeshSurface::agentHeight);
    s.Field("agentMaxClimb", &NavMeshSurface::agentMaxClimb);
    s.Field("agentMaxSlope", &NavMeshSurface::agentMaxSlope);
    s.Field("layerMask", &NavMeshSurface::layerMask);
}

void NavMeshLink::Describe(Schema<NavMeshLink>& s) {
    s.Field("startPoint", &NavMeshLink::startPoint);
    s.Field("endPoint", &NavMeshLink::endPoint);
    s.Field("width", &NavMeshLink::width);
    s.Field("bidirectional", &NavMeshLink::bidirectional);
    s.Field("area", &NavMeshLink::area);
    s.Field("tag", &NavMeshLink::tag);
}

void NavMeshModifierVolume::Describe(Schema<NavMeshModifierVolume>& s) {
    s.Field("center", &NavMeshModifierVolume::center);
    s.Field("size", &NavMeshModifierVolume::size);
    s.Field("area", &NavMeshModifierVolume::area);
}

namespace {

// The world-axis box around a volume's corners.
NavAreaBox AreaBox(const NavMeshModifierVolume& v) {
    const Transform* t = v.transform();
    const Vector3 h = v.size * 0.5f;
    // Starts inside out, so the first corner sets both ends.
    Vector3 lo{1e30f, 1e30f, 1e30f}, hi{-1e30f, -1e30f, -1e30f};
    for (int i = 0; i < 8; ++i) {
        // Bits 0, 1 and 2 of i pick the side on x, y and z: i = 5 is +x, -y, +z.
        const Vector3 p =
            t->TransformPoint({v.center.x + (i & 1 ? h.x : -h.x), v.center.y + (i & 2 ? h.y : -h.y),
                               v.center.z + (i & 4 ? h.z : -h.z)});
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    }
    // A turned volume marks more ground than it covers: one 2 by 2 turned 45 degrees about y gives
    // a box about 2.83 wide.
    return {lo, hi, v.area};
}

// A box standing on one of its faces is a solid to cut out of the floors: four corners at its
// lowest height and four at its highest. A tilted box (a ramp) keeps its faces only.
void AddSolid(const Vector3 (&corner)[8], NavTriangleSoup& soup) {
    float lo = corner[0].y, hi = corner[0].y;
    for (const Vector3& p : corner) lo = std::min(lo, p.y), hi = std::max(hi, p.y);
    // One thousandth of the height, but at least 0.001: a box 5 high allows 0.005.
    const float tolerance = 1e-3f * std::max(1.0f, hi - lo);
    NavSolidBox box{{}, lo, hi};
    int n = 0;
    Vector3 mid;
    for (const Vector3& p : corner) {
        if (std::abs(p.y - lo) <= tolerance) {
            // A fifth corner at the lowest level means the box has next to no height, so there is
            // no solid to cut.
            if (n == 4) return;
            box.footprint[n++] = p;
            mid = mid + p * 0.25f;
        } else if (std::abs(p.y - hi) > tolerance) {
            return;
        }
    }
    if (n != 4) return;
    // Round the footprint in order of angle about its middle.
    std::sort(std::begin(box.footprint), std::end(box.footprint), [&](const Vector3& a, const Vector3& b) {
        // The corners of an unrotated box arrive as 0, 1, 4, 5, which zigzags across the
        // footprint. On a square one their angles are -135, -45, 135 and 45 degrees, so sorting
        // gives the outline 0, 1, 5, 4.
        return std::atan2(a.z - mid.z, a.x - mid.x) < std::atan2(b.z - mid.z, b.x - mid.x);
    });
    soup.solids.push_back(box);
}

// The twelve triangles of a box collider, each wound so its normal points out of the box.
void AddBox(const BoxCollider& box, NavTriangleSoup& soup) {
    const Transform* t = box.transform();
    const Vector3 c = box.center(), h = box.size() * 0.5f;
    Vector3 corner[8];
    for (int i = 0; i < 8; ++i)
        corner[i] = t->TransformPoint(
            {c.x + (i & 1 ? h.x : -h.x), c.y + (i & 2 ? h.y : -h.y), c.z + (i & 4 ? h.z : -h.z)});
    const Vector3 mid = t->TransformPoint(c);
    // Corner numbers use the same bits as the loop above. Neighbours in a row differ in one bit,
    // so a row runs round its face and the first and third corners span the diagonal that splits
    // it into two triangles.
    static constexpr int kFaces[6][4] = {{0, 1, 3, 2}, {4, 5, 7, 6}, {0, 1, 5, 4},
                                         {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 3, 7, 5}};
    AddSolid(corner, soup);
    for (const auto& f : kFaces) {
        const Vector3 a = corner[f[0]], b = corner[f[1]], cc = corner[f[2]], d = corner[f[3]];
        const Vector3 faceMid = (a + b + cc + d) * 0.25f;
        // Recast's normal is (b - a) x (c - a).
        const Vector3 n = Vector3::Cross(b - a, cc - a);
        // The winding is tested on the transformed corners, so it also holds under a mirroring
        // scale. On an unrotated box the first face (-z) has its normal at +z, the dot product is
        // negative, and the second and third corners swap.
        if (Vector3::Dot(n, faceMid - mid) >= 0) {
            soup.AddTriangle(a, b, cc);
            soup.AddTriangle(a, cc, d);
        } else {
            soup.AddTriangle(a, cc, b);
            soup.AddTriangle(a, d, cc);
        }
    }
}

}  // namespace

bool NavMeshSurface::BuildNavMesh() {
    NavBuildSettings s;
    // Only the centre goes through the transform; size is taken along the world axes, whatever the
    // object's rotation or scale.
    const Vector3 mid = transform()->TransformPoint(center);
    s.boundsMin = mid - size * 0.5f;
    s.boundsMax = mid + size * 0.5f;
    s.cellSize = cellSize;
    s.cellHeight = cellHeight;
    s.agentRadius = agentRadius;
    s.agentHeight = agentHeight;
    s.agentMaxClimb = agentMaxClimb;
    s.agentMaxSlope = agentMaxSlope;
    NavTriangleSoup soup;
    std::vector<NavOffMeshLink> links;
    World* world = World::Current();
    if (!world) return false;
    for (SceneObject* root : world->AllRoots()) {
        for (BoxCollider* box : root->GetComponentsInChildren<BoxCollider>()) {
            if (!box->enabled() || box->isTrigger() || box->attachedRigidbody()) continue;
            if (!(layerMask & (1 << box->owner()->layer()))) continue;
            // A box that overlaps or touches the bounds goes in whole; nothing is clipped here.
            const Bounds b = box->bounds();
            if (b.max().x < s.boundsMin.x || b.min().x > s.boundsMax.x || b.max().z < s.boundsMin.z ||
                b.min().z > s.boundsMax.z || b.max().y < s.boundsMin.y || b.min().y > s.boundsMax.y)
                continue;
            AddBox(*box, soup);
        }
        for (NavMeshLink* l : root->GetComponentsInChildren<NavMeshLink>())
            links.push_back({l->transform()->TransformPoint(l->startPoint),
                             l->transform()->TransformPoint(l->endPoint), l->width * 0.5f, l->bidirectional,
                             l->area});
        for (NavMeshModifierVolume* v : root->GetComponentsInChildren<NavMeshModifierVolume>())
            if (v->enabled()) soup.areas.push_back(AreaBox(*v));
    }
    std::string error;
    // Cleared before the build, so that after a failure this surface claims no mesh and OnDestroy
    // leaves the navigation state alone.
    built_ = 0;
    if (!NavMesh::Build(soup, links, s, error)) {
        Log::Warning("navigation mesh not built: " + error, owner());
        return false;
    }
    Log::Info("navigation mesh: " + std::to_string(NavMesh::PolygonCount()) + " polygons");
    built_ = NavMesh::BuildSerial();
    return true;
}

void NavMeshSurface::OnEnable() {
    if (tried_) return;
    auto& waiting = detail::Nav().waitingSurfaces;
    // The search keeps a surface that is enabled twice from being queued twice.
    if (std::find(waiting.begin(), waiting.end(), this) == waiting.end()) waiting.push_back(this);
}

void NavMeshSurface::OnDisable() {
    auto& waiting = detail::Nav().waitingSurfaces;
    waiting.erase(std::remove(waiting.begin(), waiting.end(), this), waiting.end());
}

void NavMeshSurface::BuildWaiting() {
    std::vector<NavMeshSurface*> waiting;
    // The shared list is emptied before building, so a surface enabled during a build joins the
    // next round and does not disturb this loop.
    waiting.swap(detail::Nav().waitingSurfaces);
    for (NavMeshSurface* s : waiting) {
        if (s->tried_) continue;
        // Set even if the build fails, so neither Start nor a later load repeats it.
        s->tried_ = true;
        s->BuildNavMesh();
    }
}

void NavMeshSurface::Start() {
    if (tried_) return;
    OnDisable();  // off the waiting list: built now
    tried_ = true;
    BuildNavMesh();
}

void NavMeshSurface::OnDestroy() {
    // A later build by another surface raises the serial: with built_ at 3 and the serial at 4,
    // the mesh stays.
    if (built_ && built_ == NavMesh::BuildSerial() && NavMesh::IsBuilt()) NavMesh::Clear();
}

}  // namespace engine
