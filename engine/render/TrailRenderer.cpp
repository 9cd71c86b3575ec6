/*
 * Records the object's recent world positions and copies them into the LineRenderer found in
 * Awake. LateUpdate drops expired points, adds one if the object has moved far enough, then
 * publishes. Enabling and disabling both publish an empty list, which hides the ribbon.
 */
#include "engine/render/TrailRenderer.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/LineRenderer.h"
#include "engine/time/Time.h"

namespace engine {

void TrailRenderer::Describe(Schema<TrailRenderer>& s) {
    s.Field("time", &TrailRenderer::time);
    s.Field("minVertexDistance", &TrailRenderer::minVertexDistance);
    s.Field("maxPoints", &TrailRenderer::maxPoints);
}

void TrailRenderer::Awake() {
    // A ribbon needs two points, so a smaller limit would never show one.
    maxPoints = std::max(maxPoints, 2);
    points_.reserve(static_cast<size_t>(maxPoints));
    line_ = owner()->GetComponent<LineRenderer>();
    if (!line_) {
        Log::Warning("TrailRenderer: no LineRenderer on the object to draw with", owner());
        return;
    }
    // The recorded points are world positions.
    line_->useWorldSpace = true;
    line_->positions.reserve(static_cast<size_t>(maxPoints));
}

void TrailRenderer::OnEnable() {
    points_.clear();
    Publish();
}

void TrailRenderer::OnDisable() {
    points_.clear();
    Publish();
}

void TrailRenderer::LateUpdate() {
    const double now = Time::time();
    // Points are in time order, so the first fresh one ends the stale run; with none fresh, the
    // whole list goes.
    const auto stale =
        std::find_if(points_.begin(), points_.end(), [&](const Point& p) { return now - p.time <= time; });
    points_.erase(points_.begin(), stale);
    const Vector3 here = transform()->position();
    if (points_.empty() || Vector3::Distance(points_.back().position, here) >= minVertexDistance) {
        // Making room before the push keeps the list within the capacity reserved in Awake.
        if (points_.size() >= static_cast<size_t>(maxPoints)) points_.erase(points_.begin());
        points_.push_back({here, now});
    }
    Publish();
}

void TrailRenderer::Publish() {
    LineRenderer* line = line_.Get();
    if (!line) return;
    line->positions.resize(points_.size());
    for (size_t i = 0; i < points_.size(); ++i) line->positions[i] = points_[i].position;
    // One point is no ribbon yet.
    line->SetEnabled(points_.size() >= 2);
}

}  // namespace engine
