/*
 * Ties a component to one agent of the Detour crowd, named by `index_`, which is -1 once it has
 * left. The destination and the stopped and arrived flags are kept here rather than in the crowd,
 * so a destination outlasts leaving it and JoinCrowd can ask for the path again. In each step the
 * crowd moves first, then AfterStep copies position and heading to the transform and decides about
 * arrival and links. Methods that reach into the crowd check the slot first.
 */
#include "engine/nav/NavMeshAgent.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/data/Schema.h"
#include "engine/nav/detail/NavState.h"

namespace engine {

using detail::Nav;

namespace {
Vector3 V(const float* f) {
    return {f[0], f[1], f[2]};
}
// The crowd's filter of an agent in slot `index`: its own area mask.
const dtQueryFilter* FilterOf(const detail::NavState& st, int index) {
    return st.crowd->getFilter(st.crowd->getAgent(index)->params.queryFilterType);
}
}  // namespace

void NavMeshAgent::Describe(Schema<NavMeshAgent>& s) {
    s.Field("speed", &NavMeshAgent::speed);
    s.Field("acceleration", &NavMeshAgent::acceleration);
    s.Field("angularSpeed", &NavMeshAgent::angularSpeed);
    s.Field("stoppingDistance", &NavMeshAgent::stoppingDistance);
    s.Field("radius", &NavMeshAgent::radius);
    s.Field("height", &NavMeshAgent::height);
    s.Field("autoTraverseOffMeshLink", &NavMeshAgent::autoTraverseOffMeshLink);
    s.Field("updatePosition", &NavMeshAgent::updatePosition);
    s.Field("updateRotation", &NavMeshAgent::updateRotation);
    s.Field("areaMask", &NavMeshAgent::areaMask);
}

void NavMeshAgent::OnEnable() {
    auto& agents = Nav().agents;
    if (std::find(agents.begin(), agents.end(), this) == agents.end()) agents.push_back(this);
    JoinCrowd();
}

void NavMeshAgent::OnDisable() {
    LeaveCrowd();
    auto& agents = Nav().agents;
    agents.erase(std::remove(agents.begin(), agents.end(), this), agents.end());
    onLink_ = false;
}

void NavMeshAgent::JoinCrowd() {
    detail::NavState& st = Nav();
    // Does nothing for an agent already in, so OnEnable and a finished build can both call it.
    if (!st.crowd || index_ >= 0 || !owner()) return;
    dtCrowdAgentParams p{};
    p.radius = radius;
    p.height = height;
    p.maxAcceleration = acceleration;
    p.maxSpeed = speed;
    p.collisionQueryRange = radius * 12;
    p.pathOptimizationRange = radius * 30;
    p.separationWeight = 2;
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                    DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
    p.obstacleAvoidanceType = 3;
    p.queryFilterType = static_cast<unsigned char>(detail::FilterSlot(areaMask));
    const Vector3 pos = transform()->position();
    const float at[3] = {pos.x, pos.y, pos.z};
    const int idx = st.crowd->addAgent(at, &p);
    if (idx < 0) return;
    if (st.crowd->getAgent(idx)->state == DT_CROWDAGENT_STATE_INVALID) {
        st.crowd->removeAgent(idx);  // no mesh near: stays off the mesh
        return;
    }
    index_ = idx;
    arrived_ = false;
    // A destination set before a rebuild is asked for again; a stopped agent waits for
    // SetStopped(false).
    if (hasTarget_ && !stopped_) RequestTarget();
}

void NavMeshAgent::LeaveCrowd() {
    detail::NavState& st = Nav();
    if (index_ >= 0 && st.crowd) st.crowd->removeAgent(index_);
    index_ = -1;
}

void NavMeshAgent::ApplyParameters() {
    detail::NavState& st = Nav();
    if (index_ < 0 || !st.crowd) return;
    dtCrowdAgentParams p = st.crowd->getAgent(index_)->params;
    p.radius = radius;
    p.height = height;
    p.maxAcceleration = acceleration;
    p.maxSpeed = speed;
    p.queryFilterType = static_cast<unsigned char>(detail::FilterSlot(areaMask));
    st.crowd->updateAgentParameters(index_, &p);
}

void NavMeshAgent::RequestTarget() {
    detail::NavState& st = Nav();
    if (index_ < 0 || !st.crowd) return;
    const float at[3] = {destination_.x, destination_.y, destination_.z};
    dtPolyRef ref = 0;
    float nearest[3];
    st.query->findNearestPoly(at, st.crowd->getQueryHalfExtents(), FilterOf(st, index_), &ref, nearest);
    if (ref) st.crowd->requestMoveTarget(index_, ref, nearest);
}

bool NavMeshAgent::SetDestination(Vector3 target) {
    // Needs a crowd slot and mesh near the target; on failure the earlier destination stays in
    // force. While stopped the target is only stored, and SetStopped(false) sends it.
    if (index_ < 0) return false;
    detail::NavState& st = Nav();
    const float at[3] = {target.x, target.y, target.z};
    dtPolyRef ref = 0;
    float nearest[3];
    st.query->findNearestPoly(at, st.crowd->getQueryHalfExtents(), FilterOf(st, index_), &ref, nearest);
    if (!ref) return false;
    destination_ = target;
    hasTarget_ = true;
    arrived_ = false;
    if (!stopped_) st.crowd->requestMoveTarget(index_, ref, nearest);
    return true;
}

void NavMeshAgent::ResetPath() {
    hasTarget_ = false;
    arrived_ = false;
    detail::NavState& st = Nav();
    if (index_ >= 0 && st.crowd) st.crowd->resetMoveTarget(index_);
}

void NavMeshAgent::SetStopped(bool stopped) {
    if (stopped_ == stopped) return;
    stopped_ = stopped;
    detail::NavState& st = Nav();
    if (index_ < 0 || !st.crowd) return;
    if (stopped) {
        st.crowd->resetMoveTarget(index_);
        // An explicit request for zero velocity, so the crowd steers the agent towards standing
        // still, within its acceleration.
        const float zero[3] = {0, 0, 0};
        st.crowd->requestMoveVelocity(index_, zero);
    } else if (hasTarget_ && !arrived_) {
        RequestTarget();
    } else {
        // Clears the zero-velocity request left from stopping.
        st.crowd->resetMoveTarget(index_);
    }
}

bool NavMeshAgent::Warp(Vector3 position) {
    detail::NavState& st = Nav();
    if (!st.crowd || !owner()) return false;
    NavMeshHit hit;
    // Sampled before leaving the crowd, so a position with no mesh near changes nothing. The reach
    // is twice the radius but at least 2: a radius of 0.5 searches 2, one of 1.5 searches 3.
    if (!NavMesh::SamplePosition(position, hit, std::max(radius, 1.0f) * 2, areaMask)) return false;
    LeaveCrowd();
    onLink_ = false;
    transform()->SetPosition(hit.position);
    // Rejoining gives the agent a fresh corridor at the new place and, unless stopped, asks again
    // for a destination it still has.
    JoinCrowd();
    return index_ >= 0;
}

void NavMeshAgent::CompleteOffMeshLink() {
    if (!onLink_) return;
    if (index_ < 0) {
        Warp(linkEnd_);  // waiting at the start of a link the crowd does not carry it over
    }
    onLink_ = false;
}

void NavMeshAgent::SetNextPosition(Vector3 position) {
    detail::NavState& st = Nav();
    if (index_ < 0 || !st.crowd) return;
    dtCrowdAgent* ag = st.crowd->getEditableAgent(index_);
    if (!ag || ag->state != DT_CROWDAGENT_STATE_WALKING) return;
    const float at[3] = {position.x, position.y, position.z};
    // The corridor slides along the mesh towards `position` and may stop short at an edge, so the
    // place it reached is read back rather than the one asked for.
    ag->corridor.movePosition(at, st.query.get(), FilterOf(st, index_));
    const float* p = ag->corridor.getPos();
    ag->npos[0] = p[0], ag->npos[1] = p[1], ag->npos[2] = p[2];
}

float NavMeshAgent::remainingDistance() const {
    const float d = PathDistance();
    // Arrived, it counts as within its stopping distance until pushed clearly beyond it: an
    // object that trails its agent (no updatePosition) would otherwise read a hair more than
    // the stopping distance and wait for a move the agent will never make.
    return arrived_ ? std::min(d, ArriveDistance()) : d;
}

float NavMeshAgent::ArriveDistance() const {
    // The floor of 0.05 gives an agent with stopping distance 0 some room to count as arrived.
    return std::max(stoppingDistance, 0.05f);
}

float NavMeshAgent::PathDistance() const {
    detail::NavState& st = Nav();
    if (index_ < 0 || !st.crowd || !hasTarget_) return 0;
    const dtCrowdAgent* ag = st.crowd->getAgent(index_);
    Vector3 from = V(ag->npos);
    float d = 0;
    bool reachesEnd = false;
    // The crowd knows only the next few corners. Their legs are summed, and if the last is not the
    // end of the path, a straight line to the destination fills in: legs of 3 and 4 plus 5
    // straight give 12. So around far bends the result can be less than the real way.
    for (int i = 0; i < ag->ncorners; ++i) {
        const Vector3 c = V(&ag->cornerVerts[i * 3]);
        d += (c - from).Magnitude();
        from = c;
        if (ag->cornerFlags[i] & DT_STRAIGHTPATH_END) reachesEnd = true;
    }
    if (!reachesEnd) d += (destination_ - from).Magnitude();
    return d;
}

Vector3 NavMeshAgent::velocity() const {
    detail::NavState& st = Nav();
    if (index_ < 0 || !st.crowd) return {};
    return V(st.crowd->getAgent(index_)->vel);
}

Vector3 NavMeshAgent::desiredVelocity() const {
    detail::NavState& st = Nav();
    if (index_ < 0 || !st.crowd) return {};
    return V(st.crowd->getAgent(index_)->dvel);
}

Vector3 NavMeshAgent::nextPosition() const {
    detail::NavState& st = Nav();
    if (index_ < 0 || !st.crowd) return transform()->position();
    return V(st.crowd->getAgent(index_)->npos);
}

void NavMeshAgent::AfterStep(float delta) {
    detail::NavState& st = Nav();
    if (index_ < 0) return;
    const dtCrowdAgent* ag = st.crowd->getAgent(index_);
    if (ag->state == DT_CROWDAGENT_STATE_OFFMESH) {
        if (!onLink_) {
            onLink_ = true;
            if (!autoTraverseOffMeshLink) {
                // Wait at the start: remember the far end of the nearest link, leave the crowd.
                const Vector3 at = V(ag->npos);
                float best = 1e30f;
                for (const NavOffMeshLink& l : st.links) {
                    // Ends are compared by squared distance. Standing nearest a start means
                    // leaving by the end; the reverse counts only for two-way links.
                    const float ds = (l.start - at).SqrMagnitude(), de = (l.end - at).SqrMagnitude();
                    if (ds < best) best = ds, linkEnd_ = l.end;
                    if (l.bidirectional && de < best) best = de, linkEnd_ = l.start;
                }
                LeaveCrowd();
                // `ag` points at the slot just given up, so nothing below may use it.
                return;
            }
        }
    } else if (onLink_) {
        onLink_ = false;
    }
    if (updatePosition) transform()->SetPosition(V(ag->npos));
    if (updateRotation) {
        const Vector3 v{ag->vel[0], 0, ag->vel[2]};
        // At a horizontal speed of 0.1 or less (0.01 squared) the object keeps its facing, as the
        // direction means little there.
        if (v.SqrMagnitude() > 0.01f) {
            const Quaternion want = Quaternion::LookRotation(v.Normalized());
            const Quaternion have = transform()->rotation();
            const float angle = Quaternion::Angle(have, want);
            const float step = angularSpeed * delta;
            // Turns by at most angularSpeed * delta: 120 at 0.02 allows 2.4, and with 24 left to
            // turn that is a Slerp of 0.1. An angle of 0 takes the first branch and is not divided
            // by.
            transform()->SetRotation(angle <= step ? want : Quaternion::Slerp(have, want, step / angle));
        }
    }
    // Waits for a valid path, since until then the corners may not belong to this destination.
    // `hasTarget_` stays set after arrival, which lets the branch below notice a push.
    if (hasTarget_ && !arrived_ && !stopped_ && ag->targetState == DT_CROWDAGENT_TARGET_VALID &&
        PathDistance() <= ArriveDistance()) {
        arrived_ = true;
        st.crowd->resetMoveTarget(index_);
    } else if (hasTarget_ && arrived_ && !stopped_ && PathDistance() > ArriveDistance() + kRearmDistance) {
        // The extra kRearmDistance keeps an agent at the rim from flipping between arrived and
        // moving.
        arrived_ = false;  // pushed off its destination: it sets off again
        RequestTarget();
    }
}

}  // namespace engine
