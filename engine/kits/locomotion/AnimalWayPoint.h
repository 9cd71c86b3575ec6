// Way points and action zones for animals that walk a route on the navigation mesh.
//
// AnimalWayPoint: a point of a route: ground or air, how long an animal waits on arrival (a
// random time between waitMin and waitMax), the next target (any transform; empty ends the
// route) and how close counts as arrived. An arriving brain gives the arrival notice, which
// raises onArrived with the animal's object.
// AnimalActionZone: a place where an animal plays an action: wait time and whether the action
// only moves the animal to the zone's exit.
// Main thread only.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/data/Schema.h"

namespace engine {

class SceneObject;
class Transform;

enum class WayPointType { Ground = 0, Air = 1 };

template <>
struct EnumNames<WayPointType> {
    static constexpr std::string_view typeName = "WayPointType";
    static constexpr std::array<std::pair<std::string_view, WayPointType>, 2> entries{
        {{"Ground", WayPointType::Ground}, {"Air", WayPointType::Air}}};
};

class AnimalWayPoint : public Component {
public:
    static void Describe(Schema<AnimalWayPoint>& s);

    WayPointType pointType = WayPointType::Ground;
    float waitMin = 0;
    float waitMax = 0;
    Ref<Transform> nextTarget;
    float stoppingDistance = 0.6f;

    float WaitTime() const;  // drawn anew each call
    Transform* NextTarget() const { return nextTarget.Get(); }
    void TargetArrived(SceneObject* animal) { onArrived(animal); }
    Event<SceneObject*> onArrived;
};

class AnimalActionZone : public Component {
public:
    static void Describe(Schema<AnimalActionZone>& s);

    bool moveToExit = false;
    float waitTime = 3;
};

}  // namespace engine
