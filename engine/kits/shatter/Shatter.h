// The shattering layer: Shatterer::Instance().Shatter(object) replaces every visible mesh of
// the object (and its children) by a handful of convex pieces, cells of the mesh's own box cut
// along its local axes (ShatterOptions says how many). Each piece carries the triangles of its
// cell, cut faces where the cell borders another, a box collider and a rigid body thrown
// outwards; it fades and is destroyed after its lifetime. The object itself is destroyed at the
// end of the frame. Pieces are capped per host: making more than the cap destroys the oldest
// first, so a rampage never grows the scene without bound.
#pragma once

#include <cstddef>
#include <vector>

#include "engine/core/Ref.h"

namespace engine {

class SceneObject;

class Shatterer {
public:
    static constexpr int kDefaultPieceCap = 200;

    // The one instance of the running host.
    static Shatterer& Instance();

    // Breaks `object` into pieces; returns how many were made (0, and the object left alone,
    // when it shows no mesh or is already going).
    int Shatter(SceneObject* object);

    // Pieces still alive (not destroyed or going).
    int LivePieceCount();
    int pieceCap = kDefaultPieceCap;

private:
    void Prune();
    std::vector<Ref<SceneObject>> pieces_;  // oldest first
    size_t head_ = 0;                       // first slot still worth looking at
};

}  // namespace engine
