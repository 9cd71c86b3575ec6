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
    NavBuildSettings settings;
    std::vector<NavOffMeshLink> links;
    std::vector<NavMeshAgent*> agents;             // enabled agents; each removes itself when disabled
    std::vector<NavMeshSurface*> waitingSurfaces;  // enabled, not built yet; removed when disabled
    int polygons = 0;
    unsigned serial = 0;  // builds so far
};

NavState& Nav();

}  // namespace detail
}  // namespace engine
