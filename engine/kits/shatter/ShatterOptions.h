// How an object breaks: how many cuts along each of its mesh's local axes, how the cut faces
// look (a colour over a rectangle of the object's own texture), and how long the pieces live.
// An object without one breaks with these defaults.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/data/Schema.h"

namespace engine {

class ShatterOptions : public Component {
public:
    static void Describe(Schema<ShatterOptions>& s);

    Vector3 cuts{2, 2, 2};                // cells per local axis, each 1 to 4
    Color crossSectionColor{1, 1, 1, 1};  // tint of the cut faces
    // Tiling (x, y) and offset (z, w) of the texture on the cut faces; (1, 1, 1, 1) is the whole
    // texture once, as is (1, 1, 0, 0).
    Vector4 crossSectionTextureRect{1, 1, 0, 0};
    float pieceLifetime = 3;   // seconds at full size
    float fadeTime = 1;        // seconds shrinking to nothing, then destroyed
    float explosionForce = 3;  // outward speed given to every piece
    float density = 50;        // mass per cubic unit of a piece (at least 0.1 each)
};

}  // namespace engine
