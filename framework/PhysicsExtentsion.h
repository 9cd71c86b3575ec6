// A ray cast that also draws itself for debugging: green along the whole ray on a miss, blue up
// to the hit point on a hit; the lines last 0.1 s and are drawn over everything. They are drawn
// only while the debug switch of the settings data asset (IsDebug) is on. Triggers are ignored.
#pragma once

#include "engine/core/Math.h"
#include "engine/physics/Collision.h"

class PhysicsExtentsion {
public:
    static bool RaycastAndDraw(const engine::Ray& ray, engine::RaycastHit& hit, float maxDistance, int layerMask);
    static bool RaycastAndDraw(engine::Vector3 origin, engine::Vector3 direction, engine::RaycastHit& hit,
                               float maxDistance, int layerMask);
};
