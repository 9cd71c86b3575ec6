// TrailRenderer: the path its object has drawn over the last `time` seconds of game time, shown
// as a ribbon through the LineRenderer on the same object (its widths, colours and material
// are the trail's look). A point is added once the object has moved `minVertexDistance` from
// the last one; points older than `time` fall off the tail. Switched off, the trail forgets
// its points and the ribbon hides; switched on, it starts afresh where the object is. The
// point store is sized once (`maxPoints`), so a running trail allocates nothing.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/data/Schema.h"

namespace engine {

class LineRenderer;

class TrailRenderer : public Component {
public:
    static void Describe(Schema<TrailRenderer>& s);

    float time = 0.3f;                // seconds a point stays
    float minVertexDistance = 0.05f;  // how far the object moves before a new point
    int maxPoints = 64;               // the oldest point goes when a new one would pass this

    int pointCount() const { return static_cast<int>(points_.size()); }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    struct Point {
        Vector3 position;
        double time;
    };
    void Publish();

    std::vector<Point> points_;  // oldest first
    Ref<LineRenderer> line_;
};

}  // namespace engine
