// A navigation agent: moves its object over the navigation mesh toward a destination, steered
// by the mesh's crowd (paths, avoidance of other agents). The crowd steps once a frame after the
// routines; an agent with updatePosition writes its position to the transform then, and with
// updateRotation turns the object toward its velocity at angularSpeed.
// An agent joins the crowd when it is enabled and the mesh exists (or once the mesh is built),
// at the mesh point nearest its object; it is off the mesh when none is near.
// It plans and walks only over the areas of areaMask (bit n: area n; see NavMesh.h), links
// included, and its destinations and warps are taken on those areas.
// Off-mesh links: with autoTraverseOffMeshLink the crowd carries the agent across; without it
// the agent waits at the link's start (isOnOffMeshLink) until CompleteOffMeshLink puts it at
// the far end.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

template <class T>
class Schema;

class NavMeshAgent : public Component {
public:
    static void Describe(Schema<NavMeshAgent>& s);

    float speed = 3.5f;
    float acceleration = 8;
    float angularSpeed = 120;  // degrees per second
    float stoppingDistance = 0;
    float radius = 0.5f;
    float height = 2;
    bool autoTraverseOffMeshLink = true;
    bool updatePosition = true;  // the transform follows the agent
    bool updateRotation = true;
    int areaMask = -1;  // every area

    bool SetDestination(Vector3 target);  // false when off the mesh or no mesh point is near
    Vector3 destination() const { return destination_; }
    bool hasPath() const { return hasTarget_; }
    // Left to go; once arrived, at most the stopping distance (within kRearmDistance of it).
    float remainingDistance() const;
    Vector3 velocity() const;
    Vector3 desiredVelocity() const;
    Vector3 nextPosition() const;  // where the agent is on the mesh
    // Moves the agent over the mesh toward `position` (an agent that lets its object's own
    // motion lead, without updatePosition, is kept with it this way); its path is kept.
    void SetNextPosition(Vector3 position);
    bool isOnNavMesh() const { return index_ >= 0; }
    bool isStopped() const { return stopped_; }
    void SetStopped(bool stopped);
    void Stop() { SetStopped(true); }
    void Resume() { SetStopped(false); }
    void ResetPath();
    // Puts the agent at the mesh point nearest `position` (its path is kept); false when none is near.
    bool Warp(Vector3 position);
    bool isOnOffMeshLink() const { return onLink_; }
    // The far end of the link the agent waits at (without autoTraverseOffMeshLink).
    Vector3 offMeshLinkEnd() const { return linkEnd_; }
    void CompleteOffMeshLink();
    // Applies changed speed, acceleration, radius, height or area mask to the crowd.
    void ApplyParameters();

    void OnEnable() override;
    void OnDisable() override;

    // The module's side.
    void JoinCrowd();
    void LeaveCrowd();
    void AfterStep(float delta);

private:
    void RequestTarget();
    float PathDistance() const;    // along the path's corners, then straight to the destination
    float ArriveDistance() const;  // the stopping distance, at least 5 cm
    static constexpr float kRearmDistance =
        0.25f;  // beyond the stopping distance, an arrived agent sets off again

    int index_ = -1;  // crowd slot, -1 off the crowd
    Vector3 destination_;
    bool hasTarget_ = false;
    bool stopped_ = false;
    bool arrived_ = false;
    bool onLink_ = false;
    Vector3 linkEnd_;
};

}  // namespace engine
