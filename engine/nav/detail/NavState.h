// Inside of the navigation module: the Detour objects and the registered agents.
#pragma once

#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <memory>
#include <vector>

#include "engine/nav/NavMesh.h"

namespace engine {

class NavMeshAgent;
class NavMeshSurface;

namespace detail {

struct NavMeshDeleter {
    void operator()(dtNavMesh* m) const { dtFreeNavMesh(m); }
};
struct NavQueryDeleter {
    void operator()(dtNavMeshQuery* q) const { dtFreeNavMeshQuery(q); }
};
struct CrowdDeleter {
    void operator()(dtCrowd* c) const { dtFreeCrowd(c); }
};

struct NavState {
    std::unique_ptr<dtNavMesh, NavMeshDeleter> mesh;
    std::unique_ptr<dtNavMeshQuery, NavQueryDeleter> query;
    std::unique_ptr<dtCrowd, CrowdDeleter> crowd;
    dtQueryFilter filter;  // every area, every flag
    // The area masks of the crowd's query filters, by slot (slot 0: every area). A mask gets
    // a slot when the first agent with it joins; the slots outlive the crowd and are set on
    // every new one.
    std::vector<int> filterMasks{-1};
    NavBuildSettings settings;
    std::vector<NavOffMeshLink> links;
    std::vector<NavMeshAgent*> agents;             // enabled agents; each removes itself when disabled
    std::vector<NavMeshSurface*> waitingSurfaces;  // enabled, not built yet; removed when disabled
    int polygons = 0;
    unsigned serial = 0;  // builds so far
};

NavState& Nav();
// The crowd's filter slot for `mask` (taken now if new); 0 when the slots are used up.
int FilterSlot(int mask);
// Polygon and link flags of an area: one bit per area, so a filter's include flags are a mask.
inline unsigned short AreaFlags(int area) {
    return static_cast<unsigned short>(1u << area);
}
inline unsigned short MaskFlags(int mask) {
    return static_cast<unsigned short>(mask & 0xffff);
}

}  // namespace detail
}  // namespace engine
