// Builds the scene's navigation mesh: from every static, solid box collider of the loaded
// scenes (no body, not a trigger, on a layer of `layerMask`) inside the box `center` ± `size` / 2,
// with the NavMeshLink components of the scenes as off-mesh links and the NavMeshModifierVolume
// components as areas of the ground. A surface that is live when its scene finishes loading is
// built with the load (NavModule), before any Start; one that wakes later builds in its Start.
// The mesh goes with the surface that built it (a scene without one has no mesh).
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/nav/NavMesh.h"

namespace engine {

template <class T>
class Schema;

class NavMeshSurface : public Component {
public:
    static void Describe(Schema<NavMeshSurface>& s);

    Vector3 center;
    Vector3 size{100, 30, 100};
    float cellSize = 0.3f;
    float cellHeight = 0.2f;
    float agentRadius = 0.5f;
    float agentHeight = 2;
    float agentMaxClimb = 0.4f;
    float agentMaxSlope = 45;
    int32_t layerMask = -1;

    bool BuildNavMesh();  // false (logged) when nothing walkable was found
    // Builds every surface enabled since the last call that has not built yet (the load hook).
    static void BuildWaiting();
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    unsigned built_ = 0;  // the build serial of this surface's mesh; 0: none
    bool tried_ = false;  // built (or failed to) once: Start does not build again
};

// A link the mesh cannot walk, from this object's position to `end`'s (world space).
class NavMeshLink : public Component {
public:
    static void Describe(Schema<NavMeshLink>& s);
    Vector3 startPoint;  // local to this object
    Vector3 endPoint;    // local to this object
    float width = 0.6f;
    bool bidirectional = true;
    int area = 0;     // what crossing it takes; 2: a jump
    std::string tag;  // e.g. "Fly": only flyers take it through the air
};

// Marks the walkable ground inside a box (this object's `center` ± `size` / 2, taken on the
// world axes) as `area` when the mesh is built: a street, a lawn, a place cut out (area 1).
class NavMeshModifierVolume : public Component {
public:
    static void Describe(Schema<NavMeshModifierVolume>& s);
    Vector3 center;
    Vector3 size{1, 1, 1};
    int area = 0;
};

}  // namespace engine
