// WayPoint: a point of a walker's round for the locomotion kit. IWayPoint is what walkers ask
// of it: how far short of it to stop, and which point comes next (one of `nextTargets`,
// drawn at random; null when it lists none).
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {

class Transform;
template <class T>
class Schema;

class IWayPoint {
public:
    virtual ~IWayPoint() = default;
    virtual float StoppingDistance() const = 0;
    virtual Transform* NextTarget() = 0;
};

class WayPoint final : public Component, public IWayPoint {
public:
    static void Describe(Schema<WayPoint>& s);

    float stoppingDistance = 0.6f;
    std::vector<Ref<Transform>> nextTargets;

    float StoppingDistance() const override { return stoppingDistance; }
    Transform* NextTarget() override;
};

}  // namespace engine
