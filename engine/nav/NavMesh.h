// The navigation mesh of the running game, built with Recast from triangles (the scene's
// static colliders, gathered by NavMeshSurface) and queried with Detour. One mesh at a time,
// kept in the Host's context; agents (NavMeshAgent) move over it through one Detour crowd.
// Areas: every polygon belongs to one area, 0 (walkable) unless a marked box says otherwise
// (1: not walkable, cut out; 2: jump; 3 to 15: the game's own kinds of ground). An agent walks
// the areas of its mask (bit n: area n) and so does a link, which belongs to an area too.
// Main thread only.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

struct NavBuildSettings {
    Vector3 boundsMin{-50, -5, -50}, boundsMax{50, 20, 50};  // the part of the world to cover
    float cellSize = 0.3f;                                   // horizontal voxel size
    float cellHeight = 0.2f;                                 // vertical voxel size
    float agentRadius = 0.5f;                                // walls are kept this far away
    float agentHeight = 2.0f;                                // clearance needed under a ceiling
    float agentMaxClimb = 0.4f;
    float agentMaxSlope = 45;  // degrees
    int maxAgents = 1024;      // crowd capacity
};

// The walkable ground inside `min`..`max` (world axes) belongs to `area`.
struct NavAreaBox {
    Vector3 min, max;
    int area = 0;
};

constexpr int kNavAreaWalkable = 0, kNavAreaNotWalkable = 1, kNavAreaJump = 2, kNavAreaCount = 16;

// An upright solid (a box collider standing on one of its faces): its footprint, in order
// round it, and its height range. Floors inside it are not walkable; its top is.
struct NavSolidBox {
    Vector3 footprint[4];
    float bottom = 0, top = 0;
};

struct NavTriangleSoup {
    std::vector<float> verts;         // x, y, z per vertex
    std::vector<int> tris;            // three vertex indices per triangle
    std::vector<NavAreaBox> areas;    // later boxes win where they overlap
    std::vector<NavSolidBox> solids;  // voxelised as surfaces, so their insides are cut out here
    void AddTriangle(Vector3 a, Vector3 b, Vector3 c);
};

// A jump or drop the mesh cannot walk: from `start` to `end`. Each end is lifted or lowered
// onto the mesh surface below or above it (within the climb height and a cell) before the
// mesh is made, so an end laid on the floor it stands on joins that floor.
struct NavOffMeshLink {
    Vector3 start, end;
    float radius = 0.6f;
    bool bidirectional = true;
    int area = kNavAreaWalkable;
};

struct NavMeshHit {
    Vector3 position;
    float distance = 0;
    bool hit = false;
};

class NavMesh {
public:
    // Builds the mesh (replacing the one there was) and a crowd for it; false with the reason in
    // `error` when Recast or Detour refuse (no walkable area, too many vertices for one tile).
    static bool Build(const NavTriangleSoup& soup, const std::vector<NavOffMeshLink>& links,
                      const NavBuildSettings& settings, std::string& error);
    static void Clear();
    static bool IsBuilt();
    // Counts the builds; tells a surface whether the mesh is still the one it built.
    static unsigned BuildSerial();
    static int PolygonCount();
    // The point of the mesh nearest to `source` within `maxDistance`, on an area of `areaMask`.
    static bool SamplePosition(Vector3 source, NavMeshHit& hit, float maxDistance, int areaMask = -1);
    // The area of the polygon nearest to `at` within `maxDistance`; -1 when there is none.
    static int AreaAt(Vector3 at, float maxDistance = 1);
    // Lowers the crowd by one step of `delta` seconds and writes the agents back (the module calls it).
    static void Step(float delta);
};

}  // namespace engine
