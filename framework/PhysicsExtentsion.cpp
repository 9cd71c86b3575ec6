/*
 * Casts a ray through the engine's physics and, when the settings asset asks for it, draws the
 * result as a short-lived line. The ray overload unpacks its argument and forwards, so both forms
 * behave alike.
 */
#include "framework/PhysicsExtentsion.h"

#include <algorithm>
#include <cmath>

#include "engine/render/DebugDraw.h"
#include "engine/physics/Physics.h"
#include "framework/DataAssetManager.h"

namespace {
constexpr float kLineSeconds = 0.1f;
constexpr engine::Color kMissColor{0, 1, 0, 1};
constexpr engine::Color kHitColor{0, 0, 1, 1};
// An endless ray is drawn this long, so the renderer never gets an infinite end point.
constexpr float kLongestLine = 10000.0f;

// Debug lines are for debugging: the shipped settings leave them off.
bool DrawsDebugLines() {
    // With no settings asset the answer is false, so casting still works and just draws nothing.
    const VORRELSettingScriptable* settings = DataAssetManager::VORRELSetting();
    return settings && settings->IsDebug;
}
}  // namespace

bool PhysicsExtentsion::RaycastAndDraw(const engine::Ray& ray, engine::RaycastHit& hit, float maxDistance,
                                       int layerMask) {
    return RaycastAndDraw(ray.origin, ray.direction, hit, maxDistance, layerMask);
}

bool PhysicsExtentsion::RaycastAndDraw(engine::Vector3 origin, engine::Vector3 direction, engine::RaycastHit& hit,
                                       float maxDistance, int layerMask) {
    if (engine::Physics::Raycast(origin, direction, hit, maxDistance, static_cast<uint32_t>(layerMask),
                                 engine::QueryTriggerInteraction::Ignore)) {
        if (DrawsDebugLines()) engine::DebugDraw::DrawLine(origin, hit.point, kHitColor, kLineSeconds, false);
        return true;
    }
    if (!DrawsDebugLines()) return false;
    // An infinite distance becomes 10000 and a negative one 0.
    float length = std::isfinite(maxDistance) ? std::max(0.0f, maxDistance) : kLongestLine;
    // Normalizing makes length a true distance: direction (0, 0, 2) with maxDistance 5 ends 5
    // units ahead, not 10.
    engine::DebugDraw::DrawLine(origin, origin + direction.Normalized() * length, kMissColor, kLineSeconds, false);
    return false;
}
