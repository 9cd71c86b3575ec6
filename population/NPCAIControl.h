// The brain of an animal that walks its route on the locomotion controller: the navigation
// agent plans (it does not move the body), the controller walks along the agent's wish. It
// follows a chain of way points (waiting at each), plays actions in action zones, crosses
// off-mesh links (walking, or jumping over a link of the jump area), picks its gait from the
// distance left, and every 3 s turns towards the nearest bait of its kind. Once that bait is
// gone it finishes the walk to where the bait was and stands there; it does not go back to its
// way points. A body knocked off its agent's areas walks back to its agent before following
// the agent's wish again, and stands while its agent finds none of its ground near.
#pragma once

#include <string>

#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/kits/locomotion/AnimalController.h"
#include "engine/time/Routine.h"
#include "framework/UpdateFromEx.h"

namespace engine {
class AnimalActionZone;
class AnimalLookAt;
class AnimalWayPoint;
class NavMeshAgent;
}  // namespace engine

class Feed;
class NPCRoot;

class NPCAIControl : public UpdateFromEx {
public:
    static void Describe(engine::Schema<NPCAIControl>& s);
    static inline float CheckInterval = 3;
    static inline const engine::Vector3 NullVector{-3.4028235e38f, -3.4028235e38f, -3.4028235e38f};

    engine::Ref<engine::Transform> defaultTarget;
    engine::Ref<engine::AnimalLookAt> lookAt;
    float checkCounter = 0;
    engine::Ref<NPCRoot> nPCRoot;
    engine::Ref<Feed> isFeed;
    engine::Ref<engine::NavMeshAgent> agent;
    engine::Ref<engine::AnimalController> animal;
    engine::Ref<engine::AnimalActionZone> isActionZone;
    engine::Ref<engine::AnimalWayPoint> isWayPoint;
    engine::Vector3 targetPosition = NullVector;
    engine::Vector3 TargetLastPosition;
    float RemainingDistance = 0;
    float DefaultStopDistance = 0.6f;
    bool EnterOFFMESH = false;
    bool DoingAnAction = false;
    bool EnterAction = false;
    bool isWaiting = false;
    bool isFlyingOffMesh = false;
    engine::Ref<engine::AnimalWayPoint> NextWayPoint;
    bool flyPending = false;
    float stoppingDistance = 0.6f;
    engine::Ref<engine::Transform> target;
    bool AutoSpeed = true;
    float ToTrot = 6;
    float ToRun = 8;
    bool debug = false;
    engine::Event<engine::Vector3> OnTargetPositionArrived;
    engine::Event<engine::Transform*> OnTargetArrived;
    engine::Event<> OnActionStart, OnActionEnd;
    engine::Event<const std::string&> OnDebug;
    engine::RoutineHandle WaitToNextTargetC;

    engine::NavMeshAgent* Agent();
    float StoppingDistance() const { return stoppingDistance; }
    void StoppingDistance(float value);
    bool TargetisMoving() const;
    bool AgentActive();
    bool IsWaiting() const { return isWaiting; }
    void IsWaiting(bool value) { isWaiting = value; }

    virtual void StartAgent();
    virtual void OnAnimationChanged(engine::AnimalTag tag);
    virtual void WakeAnimal();
    virtual void CheckOffMeshLinks();
    virtual engine::Routine WaitToNextTarget(float time, engine::Transform* next);
    virtual void AutomaticSpeed();
    virtual void SetTarget(engine::Transform* t);
    virtual void UpdateTargetTransform();
    virtual void StopAnimal();
    virtual void SetDestination(engine::Vector3 point);
    void Debuging(const std::string& text);

    void Start() override;
    void UpdateMe() override;
    void OnDestroy() override;

private:
    void CheckFeed();
    void UpdateAgent();
    bool WalkBackToAgent();
    void FreeMovement();
    void CrossLink();
    bool AgentCrossing();
    void CheckNextTarget();
    void MoveToNextTarget();
    void CheckAirTarget();
    std::string Name() const;
    bool IsNull(engine::Vector3 v) const {
        return v.x == NullVector.x && v.y == NullVector.y && v.z == NullVector.z;
    }

    engine::Vector3 linkEnd_;
    int tagToken_ = -1;
};
