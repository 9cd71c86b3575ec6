// The navigation mesh of the running game, built with Recast from triangles (the scene's
// static colliders, gathered by NavMeshSurface) and queried with Detour. One mesh at a time,
// kept in the Host's context; agents (NavMeshAgent) move over it through one Detour crowd.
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

struct NavTriangleSoup {
    std::vector<float> verts;  // x, y, z per vertex
    std::vector<int> tris;     // three vertex indices per triangle
    void AddTriangle(Vector3 a, Vector3 b, Vector3 c);
};

// A jump or drop the mesh cannot walk: from `start` to `end` (both snapped to the mesh).
struct NavOffMeshLink {
    Vector3 start, end;
    float radius = 0.6f;
    bool bidirectional = true;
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
    // The point of the mesh nearest to `source` within `maxDistance` (any area).
    static bool SamplePosition(Vector3 source, NavMeshHit& hit, float maxDistance);
    // Lowers the crowd by one step of `delta` seconds and writes the agents back (the module calls it).
    static void Step(float delta);
};

}  // namespace engine
