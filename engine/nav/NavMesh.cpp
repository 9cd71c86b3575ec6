/*
 * Voxelises a triangle soup, reduces the voxels to polygons and hands these to Detour, then
 * answers questions about the result. Mesh, query, crowd, filter masks and the agent list live in
 * one NavState taken from the current context, so the static methods share it with the agents. A
 * build first clears the old state, sending the listed agents out of the crowd, and lets them try
 * to join again at the end. From then on Step moves the crowd and has each agent read its result
 * back.
 */
#include "engine/nav/NavMesh.h"

#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/Context.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/detail/NavState.h"

namespace engine {

namespace detail {
NavState& Nav() {
    return Context::Current().Get<NavState>();
}

// Finds the crowd filter for an area mask, or claims the next one. Agents with equal masks share a
// slot; when the crowd's fixed number of filters is used up, a new mask gets slot 0. The mask is
// remembered even without a crowd, and Build copies the list into the next one.
int FilterSlot(int mask) {
    NavState& st = Nav();
    for (size_t i = 0; i < st.filterMasks.size(); ++i)
        if (st.filterMasks[i] == mask) return static_cast<int>(i);
    if (st.filterMasks.size() >= DT_CROWD_MAX_QUERY_FILTER_TYPE) return 0;
    st.filterMasks.push_back(mask);
    const int slot = static_cast<int>(st.filterMasks.size() - 1);
    if (st.crowd) st.crowd->getEditableFilter(slot)->setIncludeFlags(MaskFlags(mask));
    return slot;
}
}  // namespace detail

using detail::Nav;
using detail::NavState;

// Vertices are not shared between triangles: with 9 floats stored the base is 3 and the new
// indices are 3, 4 and 5. The order of the corners sets which way the face looks, and only faces
// looking up can pass Build's slope test.
void NavTriangleSoup::AddTriangle(Vector3 a, Vector3 b, Vector3 c) {
    const int base = static_cast<int>(verts.size() / 3);
    for (Vector3 v : {a, b, c}) {
        verts.push_back(v.x);
        verts.push_back(v.y);
        verts.push_back(v.z);
    }
    tris.push_back(base);
    tris.push_back(base + 1);
    tris.push_back(base + 2);
}

namespace {

// Recast's area of one of ours: 0 is its "no ground", 63 its plain walkable ground.
unsigned char RecastArea(int area) {
    if (area == kNavAreaNotWalkable) return RC_NULL_AREA;
    return area == kNavAreaWalkable ? RC_WALKABLE_AREA : static_cast<unsigned char>(area);
}
int OurArea(unsigned char recastArea) {
    return recastArea == RC_WALKABLE_AREA ? kNavAreaWalkable : recastArea;
}
bool ValidArea(int area) {
    return area >= 0 && area < kNavAreaCount;
}

// The height of the detail surface straight above or below `p` that is nearest to it within
// `reach`; false when no surface lies there.
bool SurfaceHeight(const rcPolyMeshDetail& d, Vector3 p, float reach, float& height) {
    bool found = false;
    float best = reach;
    for (int m = 0; m < d.nmeshes; ++m) {
        const unsigned int vb = d.meshes[m * 4], tb = d.meshes[m * 4 + 2], tn = d.meshes[m * 4 + 3];
        for (unsigned int t = tb; t < tb + tn; ++t) {
            const unsigned char* tri = &d.tris[t * 4];
            const float* a = &d.verts[(vb + tri[0]) * 3];
            const float* b = &d.verts[(vb + tri[1]) * 3];
            const float* c = &d.verts[(vb + tri[2]) * 3];
            // Twice the triangle's signed area seen from above. Near zero the triangle stands
            // upright or has no width, so it has no single height at `p` and the divisions below
            // would blow up.
            const float den = (b[2] - c[2]) * (a[0] - c[0]) + (c[0] - b[0]) * (a[2] - c[2]);
            if (std::fabs(den) < 1e-9f) continue;
            const float u = ((b[2] - c[2]) * (p.x - c[0]) + (c[0] - b[0]) * (p.z - c[2])) / den;
            const float v = ((c[2] - a[2]) * (p.x - c[0]) + (a[0] - c[0]) * (p.z - c[2])) / den;
            const float w = 1 - u - v;
            constexpr float kEdge = -1e-4f;
            if (u < kEdge || v < kEdge || w < kEdge) continue;
            const float h = u * a[1] + v * b[1] + w * c[1];
            // `best` starts at `reach` and shrinks. For p.y 1 and reach 0.8, surfaces at 1.3 and
            // 0.9 give 0.9, while one at 2 is out of reach.
            if (std::fabs(h - p.y) <= best) {
                best = std::fabs(h - p.y);
                height = h;
                found = true;
            }
        }
    }
    return found;
}

// Recast's intermediate results, freed on every path out.
struct RecastBuild {
    rcContext ctx{false};
    rcHeightfield* solid = nullptr;
    rcCompactHeightfield* chf = nullptr;
    rcContourSet* cset = nullptr;
    rcPolyMesh* pmesh = nullptr;
    rcPolyMeshDetail* dmesh = nullptr;
    ~RecastBuild() {
        rcFreeHeightField(solid);
        rcFreeCompactHeightfield(chf);
        rcFreeContourSet(cset);
        rcFreePolyMesh(pmesh);
        rcFreePolyMeshDetail(dmesh);
    }
};

bool Fail(std::string& error, const char* what) {
    error = what;
    return false;
}

}  // namespace

bool NavMesh::Build(const NavTriangleSoup& soup, const std::vector<NavOffMeshLink>& links,
                    const NavBuildSettings& s, std::string& error) {
    // The old mesh goes first, so a failed build leaves none at all.
    Clear();
    if (soup.tris.empty()) return Fail(error, "no geometry");
    RecastBuild b;
    rcConfig cfg{};
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.agentMaxSlope;
    // Clearance and radius round up and climb rounds down, each towards the cautious side: a
    // radius of 0.5 in cells of 0.3 becomes 2 cells (0.6), a climb of 0.5 in cells of 0.2 becomes
    // 2 (0.4).
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
    cfg.maxEdgeLen = static_cast<int>(12 / cfg.cs);
    cfg.maxSimplificationError = 1.3f;
    cfg.minRegionArea = 8 * 8;
    cfg.mergeRegionArea = 20 * 20;
    cfg.maxVertsPerPoly = 6;
    cfg.detailSampleDist = cfg.cs * 6;
    cfg.detailSampleMaxError = cfg.ch;
    const float bmin[3] = {s.boundsMin.x, s.boundsMin.y, s.boundsMin.z};
    const float bmax[3] = {s.boundsMax.x, s.boundsMax.y, s.boundsMax.z};
    rcVcopy(cfg.bmin, bmin);
    rcVcopy(cfg.bmax, bmax);
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
    if (cfg.width <= 0 || cfg.height <= 0) return Fail(error, "empty bounds");

    const int nverts = static_cast<int>(soup.verts.size() / 3);
    const int ntris = static_cast<int>(soup.tris.size() / 3);
    b.solid = rcAllocHeightfield();
    if (!b.solid ||
        !rcCreateHeightfield(&b.ctx, *b.solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
        return Fail(error, "heightfield");
    // Areas start as no ground and only triangles within the slope limit are raised. Steep ones
    // are still rasterised, so walls block without being walkable.
    std::vector<unsigned char> areas(ntris, 0);
    rcMarkWalkableTriangles(&b.ctx, cfg.walkableSlopeAngle, soup.verts.data(), nverts, soup.tris.data(),
                            ntris, areas.data());
    if (!rcRasterizeTriangles(&b.ctx, soup.verts.data(), nverts, soup.tris.data(), areas.data(), ntris,
                              *b.solid, cfg.walkableClimb))
        return Fail(error, "rasterize");
    // The first filter adds walkable spans (kerbs and steps within the climb); the next two only
    // remove them (ledges, low ceilings).
    rcFilterLowHangingWalkableObstacles(&b.ctx, cfg.walkableClimb, *b.solid);
    rcFilterLedgeSpans(&b.ctx, cfg.walkableHeight, cfg.walkableClimb, *b.solid);
    rcFilterWalkableLowHeightSpans(&b.ctx, cfg.walkableHeight, *b.solid);
    b.chf = rcAllocCompactHeightfield();
    if (!b.chf || !rcBuildCompactHeightfield(&b.ctx, cfg.walkableHeight, cfg.walkableClimb, *b.solid, *b.chf))
        return Fail(error, "compact heightfield");
    // The triangles give a box's faces only: the floor under a building is left with the
    // building's height of clearance above it, and would be walkable inside its walls.
    for (const NavSolidBox& box : soup.solids) {
        // The marked range sits two voxels low: for a box from 0 to 3 with cell height 0.2 it is
        // -0.4 to 2.6, which takes in the floor at 0 and leaves the roof at 3 walkable. This comes
        // before the erosion, so the agent's radius is kept from these walls too.
        float verts[12];
        for (int i = 0; i < 4; ++i) {
            verts[i * 3] = box.footprint[i].x;
            verts[i * 3 + 1] = box.bottom;
            verts[i * 3 + 2] = box.footprint[i].z;
        }
        rcMarkConvexPolyArea(&b.ctx, verts, 4, box.bottom - 2 * cfg.ch, box.top - 2 * cfg.ch, RC_NULL_AREA,
                             *b.chf);
    }
    if (!rcErodeWalkableArea(&b.ctx, cfg.walkableRadius, *b.chf)) return Fail(error, "erode");
    // Marked after the erosion, so a not-walkable box cuts out its own volume without a margin of
    // the agent's radius. A box with an unknown area is skipped.
    for (const NavAreaBox& box : soup.areas) {
        if (!ValidArea(box.area)) continue;
        const float lo[3] = {box.min.x, box.min.y, box.min.z}, hi[3] = {box.max.x, box.max.y, box.max.z};
        rcMarkBoxArea(&b.ctx, lo, hi, RecastArea(box.area), *b.chf);
    }
    if (!rcBuildDistanceField(&b.ctx, *b.chf)) return Fail(error, "distance field");
    if (!rcBuildRegions(&b.ctx, *b.chf, 0, cfg.minRegionArea, cfg.mergeRegionArea))
        return Fail(error, "regions");
    b.cset = rcAllocContourSet();
    if (!b.cset || !rcBuildContours(&b.ctx, *b.chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *b.cset))
        return Fail(error, "contours");
    b.pmesh = rcAllocPolyMesh();
    if (!b.pmesh || !rcBuildPolyMesh(&b.ctx, *b.cset, cfg.maxVertsPerPoly, *b.pmesh))
        return Fail(error, "poly mesh");
    b.dmesh = rcAllocPolyMeshDetail();
    if (!b.dmesh || !rcBuildPolyMeshDetail(&b.ctx, *b.pmesh, *b.chf, cfg.detailSampleDist,
                                           cfg.detailSampleMaxError, *b.dmesh))
        return Fail(error, "detail mesh");
    if (b.pmesh->npolys == 0) return Fail(error, "nothing walkable");
    // Polygon indices are 16 bits wide, with 0xffff kept to mean no vertex.
    if (b.pmesh->nverts >= 0xffff) return Fail(error, "too many vertices for one tile");
    for (int i = 0; i < b.pmesh->npolys; ++i) {
        // Back to our numbers before Detour copies them, so AreaAt can return what it reads and a
        // filter can match the flags.
        const int area = OurArea(b.pmesh->areas[i]);
        b.pmesh->areas[i] = static_cast<unsigned char>(area);
        b.pmesh->flags[i] = detail::AreaFlags(area);
    }

    // Link ends onto the surface they stand on: Detour joins an end only within the climb
    // height of the detail mesh, which lies up to a cell above the ground it was voxelised from.
    const float reach = s.agentMaxClimb + 2 * cfg.ch;
    // The moved ends are also what `st.links` keeps, so agents compare their position with the
    // same points Detour got.
    std::vector<NavOffMeshLink> snapped = links;
    for (NavOffMeshLink& l : snapped)
        for (Vector3* end : {&l.start, &l.end}) {
            float h = 0;
            if (SurfaceHeight(*b.dmesh, *end, reach, h)) end->y = h;
        }

    // One entry per link in each array, but six floats in `linkVerts`. The parameters below hold
    // bare pointers to them, so they must live until dtCreateNavMeshData returns.
    std::vector<float> linkVerts;
    std::vector<float> linkRad;
    std::vector<unsigned char> linkDir, linkArea;
    std::vector<unsigned short> linkFlags;
    std::vector<unsigned int> linkIds;
    for (size_t i = 0; i < snapped.size(); ++i) {
        const NavOffMeshLink& l = snapped[i];
        const int area = ValidArea(l.area) ? l.area : kNavAreaWalkable;
        for (Vector3 v : {l.start, l.end}) {
            linkVerts.push_back(v.x);
            linkVerts.push_back(v.y);
            linkVerts.push_back(v.z);
        }
        linkRad.push_back(l.radius);
        linkDir.push_back(l.bidirectional ? DT_OFFMESH_CON_BIDIR : 0);
        linkArea.push_back(static_cast<unsigned char>(area));
        linkFlags.push_back(detail::AreaFlags(area));
        linkIds.push_back(static_cast<unsigned int>(1000 + i));
    }

    dtNavMeshCreateParams p{};
    p.verts = b.pmesh->verts;
    p.vertCount = b.pmesh->nverts;
    p.polys = b.pmesh->polys;
    p.polyAreas = b.pmesh->areas;
    p.polyFlags = b.pmesh->flags;
    p.polyCount = b.pmesh->npolys;
    p.nvp = b.pmesh->nvp;
    p.detailMeshes = b.dmesh->meshes;
    p.detailVerts = b.dmesh->verts;
    p.detailVertsCount = b.dmesh->nverts;
    p.detailTris = b.dmesh->tris;
    p.detailTriCount = b.dmesh->ntris;
    if (!snapped.empty()) {
        p.offMeshConVerts = linkVerts.data();
        p.offMeshConRad = linkRad.data();
        p.offMeshConDir = linkDir.data();
        p.offMeshConAreas = linkArea.data();
        p.offMeshConFlags = linkFlags.data();
        p.offMeshConUserID = linkIds.data();
        p.offMeshConCount = static_cast<int>(snapped.size());
    }
    p.walkableHeight = s.agentHeight;
    p.walkableRadius = s.agentRadius;
    p.walkableClimb = s.agentMaxClimb;
    rcVcopy(p.bmin, b.pmesh->bmin);
    rcVcopy(p.bmax, b.pmesh->bmax);
    p.cs = cfg.cs;
    p.ch = cfg.ch;
    p.buildBvTree = true;
    unsigned char* data = nullptr;
    int dataSize = 0;
    if (!dtCreateNavMeshData(&p, &data, &dataSize)) return Fail(error, "navigation data");

    NavState& st = Nav();
    st.mesh.reset(dtAllocNavMesh());
    // Once init succeeds the mesh owns `data` and frees it with itself; until then it is ours to
    // free.
    if (!st.mesh || dtStatusFailed(st.mesh->init(data, dataSize, DT_TILE_FREE_DATA))) {
        dtFree(data);
        st.mesh.reset();
        return Fail(error, "navigation mesh");
    }
    st.query.reset(dtAllocNavMeshQuery());
    st.crowd.reset(dtAllocCrowd());
    // The crowd's largest agent radius is set to four times the build radius (0.5 gives 2). Detour
    // derives from it the box in which agents look for the mesh.
    if (!st.query || dtStatusFailed(st.query->init(st.mesh.get(), 2048)) || !st.crowd ||
        !st.crowd->init(s.maxAgents, s.agentRadius * 4, st.mesh.get())) {
        Clear();
        return Fail(error, "navigation query");
    }
    // A new crowd has default filters, so the remembered masks are set again before an agent
    // joins. Slot 0 is left as the crowd made it.
    for (size_t i = 1; i < st.filterMasks.size(); ++i)
        st.crowd->getEditableFilter(static_cast<int>(i))
            ->setIncludeFlags(detail::MaskFlags(st.filterMasks[i]));
    st.settings = s;
    st.links = snapped;
    st.polygons = b.pmesh->npolys;
    ++st.serial;
    // Agents enabled before the mesh existed join now.
    std::vector<NavMeshAgent*> waiting = st.agents;
    // Clear gave up the agents' slots, so those from the previous mesh rejoin here too and, unless
    // stopped, ask again for their destination.
    for (NavMeshAgent* a : waiting) a->JoinCrowd();
    return true;
}

void NavMesh::Clear() {
    NavState& st = Nav();
    // Agents leave while the crowd still exists, which also resets their slot numbers; then crowd
    // and query go before the mesh they point into.
    for (NavMeshAgent* a : st.agents) a->LeaveCrowd();
    st.crowd.reset();
    st.query.reset();
    st.mesh.reset();
    st.links.clear();
    st.polygons = 0;
}

unsigned NavMesh::BuildSerial() {
    return Nav().serial;
}

bool NavMesh::IsBuilt() {
    return static_cast<bool>(Nav().mesh);
}

int NavMesh::PolygonCount() {
    return Nav().polygons;
}

bool NavMesh::SamplePosition(Vector3 source, NavMeshHit& hit, float maxDistance, int areaMask) {
    hit = NavMeshHit{};
    NavState& st = Nav();
    if (!st.query || maxDistance <= 0) return false;
    const float center[3] = {source.x, source.y, source.z};
    const float extents[3] = {maxDistance, maxDistance, maxDistance};
    dtQueryFilter filter;
    filter.setIncludeFlags(detail::MaskFlags(areaMask));
    dtPolyRef ref = 0;
    float nearest[3];
    if (dtStatusFailed(st.query->findNearestPoly(center, extents, &filter, &ref, nearest)) || !ref)
        return false;
    const Vector3 p{nearest[0], nearest[1], nearest[2]};
    const float d = (p - source).Magnitude();
    // The search volume is a box, whose corners lie farther off than `maxDistance`: with 2, a
    // point 1.5 away on both x and z is in the box but 2.12 away, and is refused.
    if (d > maxDistance) return false;
    hit.position = p;
    hit.distance = d;
    hit.hit = true;
    return true;
}

int NavMesh::AreaAt(Vector3 at, float maxDistance) {
    NavState& st = Nav();
    if (!st.query || maxDistance <= 0) return -1;
    const float center[3] = {at.x, at.y, at.z};
    const float extents[3] = {maxDistance, maxDistance, maxDistance};
    dtPolyRef ref = 0;
    float nearest[3];
    if (dtStatusFailed(st.query->findNearestPoly(center, extents, &st.filter, &ref, nearest)) || !ref)
        return -1;
    if ((Vector3{nearest[0], nearest[1], nearest[2]} - at).Magnitude() > maxDistance) return -1;
    unsigned char area = 0;
    if (dtStatusFailed(st.mesh->getPolyArea(ref, &area))) return -1;
    return area;
}

void NavMesh::Step(float delta) {
    NavState& st = Nav();
    if (!st.crowd || delta <= 0 || st.agents.empty()) return;
    st.crowd->update(delta, nullptr);
    // After the update each agent copies its result out. An agent may leave the crowd here, but
    // that does not change `st.agents`, so the indices hold.
    for (size_t i = 0; i < st.agents.size(); ++i) st.agents[i]->AfterStep(delta);
}

}  // namespace engine
