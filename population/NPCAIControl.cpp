/*
 * Moves an animal to its targets with a NavMeshAgent that plans and an AnimalController that walks
 * the body. SetTarget reads the target's waypoint and action zone and sends the agent; each frame
 * UpdateMe then crosses a link, moves freely or follows the path. On arrival CheckNextTarget plays
 * the zone's action or waits for the next waypoint. Animation tags switch the agent off outside
 * Locomotion and Idle and on again after. A targetPosition of NullVector means there is nowhere to
 * go, and bait found on a timer replaces the current target.
 */
#include "population/NPCAIControl.h"

#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <limits>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/kits/locomotion/AnimalLookAt.h"
#include "engine/kits/locomotion/AnimalWayPoint.h"
#include "engine/kits/puppet/PuppetMaster.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/time/Time.h"
#include "population/Feed.h"
#include "population/NPCManager.h"
#include "population/NPCRoot.h"

using engine::AnimalTag;
using engine::Vector3;

namespace {
Vector3 Flat(Vector3 v) {
    return {v.x, 0, v.z};
}
// Text longer than 31 characters is cut off by snprintf, so the buffer cannot overflow.
std::string F2(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", static_cast<double>(v));
    return buf;
}
// Joins message parts by appending (GCC 12 at -O3 misreads chains of operator+ on strings).
std::string Join(std::initializer_list<std::string_view> parts) {
    std::string out;
    for (std::string_view p : parts) out.append(p);
    return out;
}
std::string Text(Vector3 v) {
    return Join({"(", F2(v.x), ", ", F2(v.y), ", ", F2(v.z), ")"});
}
}  // namespace

void NPCAIControl::Describe(engine::Schema<NPCAIControl>& s) {
    UpdateFromEx::Describe(s);
    s.Field("defaultTarget", &NPCAIControl::defaultTarget);
    s.Field("stoppingDistance", &NPCAIControl::stoppingDistance);
    s.Field("target", &NPCAIControl::target);
    s.Field("AutoSpeed", &NPCAIControl::AutoSpeed);
    s.Field("ToTrot", &NPCAIControl::ToTrot);
    s.Field("ToRun", &NPCAIControl::ToRun);
    s.Field("debug", &NPCAIControl::debug);
}

engine::NavMeshAgent* NPCAIControl::Agent() {
    // Looked up on first use and kept; methods that use the agent field directly rely on Agent()
    // or AgentActive() having run before.
    if (!agent) agent = owner()->GetComponentInChildren<engine::NavMeshAgent>(true);
    return agent.Get();
}

void NPCAIControl::StoppingDistance(float value) {
    stoppingDistance = value;
    if (engine::NavMeshAgent* a = Agent()) a->stoppingDistance = value;
}

bool NPCAIControl::TargetisMoving() const {
    // Compares with the position noted at the end of an earlier UpdateMe; the 0.001 margin keeps
    // rounding from counting as movement.
    return target && (target->position() - TargetLastPosition).Magnitude() > 0.001f;
}

bool NPCAIControl::AgentActive() {
    engine::NavMeshAgent* a = Agent();
    return a && a->isOnNavMesh() && a->enabled();
}

std::string NPCAIControl::Name() const {
    return nPCRoot ? nPCRoot->owner()->name() : owner()->name();
}

void NPCAIControl::Debuging(const std::string& text) {
    if (debug) engine::Log::Print(text, this);
    // Listeners get the text even when debug is off; the flag governs only the log.
    OnDebug(text);
}

void NPCAIControl::Start() {
    StartAgent();
}

void NPCAIControl::OnDestroy() {
    // The subscribed lambda holds this object's address, so it must be removed before the object
    // goes. A token of -1 means nothing is subscribed.
    if (engine::AnimalController* a = animal.Get(); a && tagToken_ >= 0)
        a->onAnimationTagChanged.Unsubscribe(tagToken_);
    tagToken_ = -1;
}

void NPCAIControl::StartAgent() {
    lookAt = GetComponent<engine::AnimalLookAt>();
    nPCRoot = owner()->GetComponentInParent<NPCRoot>();
    animal = GetComponent<engine::AnimalController>();
    if (engine::AnimalController* a = animal.Get())
        tagToken_ = a->onAnimationTagChanged.Subscribe([this](AnimalTag t) { OnAnimationChanged(t); });
    isFlyingOffMesh = false;
    DoingAnAction = false;
    if (engine::NavMeshAgent* a = Agent()) {
        a->updatePosition = false;  // the agent plans, the controller moves the body
        a->updateRotation = false;
    }
    // Saved before SetTarget can put a waypoint's distance in its place; targets that are no
    // waypoints get this value back.
    DefaultStopDistance = stoppingDistance;
    StoppingDistance(stoppingDistance);
    // An assigned target takes precedence over the default. With neither, SetTarget returns at
    // once and the animal stands.
    if (!target) target = defaultTarget;
    SetTarget(target.Get());
}

void NPCAIControl::UpdateMe() {
    checkCounter -= engine::Time::deltaTime();
    if (checkCounter < 0) {
        // The timer restarts in full instead of carrying over the overshoot, and it runs even
        // while the animal waits or crosses a link.
        checkCounter = CheckInterval;
        CheckFeed();
    }
    if (isFlyingOffMesh) return;
    engine::AnimalController* a = animal.Get();
    if (AgentCrossing()) {
        // The first frame on a link chooses how to cross it and, as EnterOFFMESH is then set,
        // already takes the first step.
        if (!EnterOFFMESH) CheckOffMeshLinks();
        if (EnterOFFMESH) CrossLink();
    } else if (a && (a->isFlying() || a->isSwimming())) {
        FreeMovement();
    } else if (AgentActive()) {
        // With updatePosition off the agent does not follow the body by itself, so it is told
        // where the body stands before its path is used.
        agent->SetNextPosition(transform()->position());
        // Also skips the target check below, so TargetLastPosition stays old and a target that
        // moved during the wait is noticed afterwards.
        if (isWaiting) return;
        // Arrival clears targetPosition, so an animal for which no next target was set comes to
        // rest here.
        if (IsNull(targetPosition))
            StopAnimal();
        else if (!WalkBackToAgent())
            UpdateAgent();
    } else if (engine::NavMeshAgent* ag = Agent(); a && ag && ag->enabled()) {
        // Its agent found no ground of its areas near the body (it came down off them): the
        // last wish was for somewhere else, so the body stands rather than walking on along it.
        a->Stop();
    }
    if (target) {
        // A moving target gets its destination sent again; a still one costs no new path.
        if (TargetisMoving()) UpdateTargetTransform();
        TargetLastPosition = target->position();
    }
}

bool NPCAIControl::AgentCrossing() {
    engine::NavMeshAgent* ag = Agent();
    return ag && ag->enabled() && ag->isOnOffMeshLink();
}

void NPCAIControl::CheckFeed() {
    NPCManager* m = NPCManager::Instance();
    NPCRoot* r = nPCRoot.Get();
    if (!m || !r) return;
    engine::PuppetMaster* rig = r->Puppet();
    Feed* f = m->NearestFeed(r->npcType, rig ? rig->transform()->position() : transform()->position());
    // The bait already being pursued is not set again, which would restart the path at each check.
    if (!f || target.Get() == f->transform()) return;
    engine::Log::Print(Join({Name(), " : Find Feed"}), this);
    SetTarget(f->transform());
}

bool NPCAIControl::WalkBackToAgent() {
    // The agent stays on its areas, at the point nearest the body it may walk: a body pushed
    // off them (onto a street) is away from its agent, whose wish is for where the agent is.
    engine::AnimalController* a = animal.Get();
    // Heights are dropped, so a slope or step between body and agent does not count. With a radius
    // of 0.5, a body 0.4 away carries on along the path and one 0.8 away walks back first.
    const Vector3 back = Flat(agent->nextPosition() - transform()->position());
    if (!a || back.Magnitude() <= agent->radius) return false;
    a->Move(back.Normalized());
    // The caller then skips UpdateAgent, so no arrival is judged while the body is off its agent.
    return true;
}

void NPCAIControl::UpdateAgent() {
    engine::NavMeshAgent* ag = Agent();
    RemainingDistance = ag->remainingDistance();
    // Without a path, or within 0.1 of its end, the distance is not taken as arrival: infinity
    // keeps the animal moving while a target's position is sent again. With a stopping distance of
    // 1, a remaining 0.6 is an arrival and 0.05 is not.
    if (!ag->hasPath() || std::fabs(RemainingDistance) <= 0.1f) {
        RemainingDistance = std::numeric_limits<float>::infinity();
        UpdateTargetTransform();
    }
    engine::AnimalController* a = animal.Get();
    if (RemainingDistance > stoppingDistance) {
        DoingAnAction = false;
        if (a) a->Move(Flat(ag->desiredVelocity()).Normalized());
    } else {
        // Listeners are told while targetPosition and target still hold the place reached; both
        // may change below.
        OnTargetPositionArrived(targetPosition);
        if (engine::Transform* t = target.Get()) {
            OnTargetArrived(t);
            if (engine::AnimalWayPoint* wp = isWayPoint.Get()) wp->TargetArrived(owner());
        }
        // Cleared before CheckNextTarget, so a position set for the next target is not wiped.
        targetPosition = NullVector;
        ag->Stop();
        CheckNextTarget();
        if (a) a->Move(Vector3::Zero());
    }
    if (AutoSpeed) AutomaticSpeed();
    CheckOffMeshLinks();
}

void NPCAIControl::FreeMovement() {
    engine::AnimalController* a = animal.Get();
    if (isWaiting || !a || !target) return;
    // The straight line in all three axes, since a flying or swimming body has no path to measure
    // along.
    RemainingDistance = (target->position() - transform()->position()).Magnitude();
    a->Move((target->position() - transform()->position()).Normalized());
    if (RemainingDistance < stoppingDistance) CheckNextTarget();
}

void NPCAIControl::AutomaticSpeed() {
    engine::AnimalController* a = animal.Get();
    if (!a) return;
    // With ToTrot 6 and ToRun 10, for example, 4 walks, 8 trots and 12 runs; exactly 10 meets no
    // branch and keeps the present gait. The infinite distance set in UpdateAgent gives a run.
    if (RemainingDistance < ToTrot)
        a->Walk();
    else if (RemainingDistance < ToRun)
        a->Trot();
    else if (RemainingDistance > ToRun)
        a->Run();
}

void NPCAIControl::CheckNextTarget() {
    engine::AnimalActionZone* zone = isActionZone.Get();
    // An action already under way is not started a second time; the animal goes on to the next
    // waypoint.
    if (!zone || DoingAnAction) return MoveToNextTarget();
    engine::AnimalController* a = animal.Get();
    if (a) {
        // The next target is not chosen here: OnAnimationChanged does that when the action's tag
        // ends.
        a->action = true;
        a->Stop();
    }
    if (zone->moveToExit) {
        Debuging(
            Join({Name(), "is Waiting ", F2(zone->waitTime), " seconds to finish a 'Move to Exit' Action"}));
        // The animal may be destroyed during the wait; the Ref is then null and the call does
        // nothing.
        engine::Ref<NPCAIControl> self(this);
        CallDelayed(zone->waitTime, [self] {
            if (self) self->WakeAnimal();
        });
    }
}

void NPCAIControl::MoveToNextTarget() {
    // Stops a wait still pending, so that two routines cannot each set a target.
    if (WaitToNextTargetC) StopRoutine(WaitToNextTargetC);
    WaitToNextTargetC = {};
    // Without a waypoint nothing follows, and the animal has no next target.
    if (engine::AnimalWayPoint* wp = isWayPoint.Get())
        WaitToNextTargetC = StartRoutine(WaitToNextTarget(wp->WaitTime(), wp->NextTarget()));
}

engine::Routine NPCAIControl::WaitToNextTarget(float time, engine::Transform* next) {
    // The next target can be destroyed during the wait; SetTarget then gets null and returns.
    engine::Ref<engine::Transform> nextRef(next);
    // A move-to-exit zone has already spent its own waiting time in CheckNextTarget.
    if (engine::AnimalActionZone* zone = isActionZone.Get(); zone && zone->moveToExit) time = 0;
    if (time > 0) {
        isWaiting = true;
        Debuging(Join({Name(), " is waiting ", F2(time), " seconds"}));
        if (engine::AnimalController* a = animal.Get()) a->Move(Vector3::Zero());
        co_await engine::WaitForSeconds{time};
    }
    // Cleared before SetTarget, because UpdateMe does not follow a path while it is set.
    isWaiting = false;
    SetTarget(nextRef.Get());
    co_await engine::NextFrame{};
}

void NPCAIControl::WakeAnimal() {
    if (engine::AnimalController* a = animal.Get()) a->WakeAnimal();
    isWaiting = false;
}

void NPCAIControl::SetTarget(engine::Transform* t) {
    // Null keeps the present target; StopAnimal is the way to clear it.
    if (!t) return;
    target = t;
    targetPosition = t->position();
    isActionZone = t->owner()->GetComponent<engine::AnimalActionZone>();
    isWayPoint = t->owner()->GetComponent<engine::AnimalWayPoint>();
    NextWayPoint = isWayPoint;
    isFeed = t->owner()->GetComponent<Feed>();
    // Must follow the waypoint lookup above, which decides between the waypoint's distance and the
    // default.
    StoppingDistance(isWayPoint ? isWayPoint->stoppingDistance : DefaultStopDistance);
    CheckAirTarget();
    Debuging(Join({Name(), " is travelling to : ", t->owner()->name()}));
    engine::NavMeshAgent* ag = Agent();
    if (ag && ag->isOnNavMesh()) {
        // The agent may have been switched off by an animation, so it is enabled before it is
        // given a destination.
        ag->SetEnabled(true);
        ag->SetDestination(targetPosition);
        ag->Resume();
    }
}

void NPCAIControl::CheckAirTarget() {
    engine::AnimalWayPoint* wp = NextWayPoint.Get();
    engine::AnimalController* a = animal.Get();
    if (!wp || wp->pointType != engine::WayPointType::Air || !a || !a->canFly()) return;
    flyPending = true;  // no flyer takes off yet: the controller cannot fly
}

void NPCAIControl::SetDestination(Vector3 point) {
    targetPosition = point;
    // With a target left in place, UpdateMe would send the agent after it again and override the
    // point.
    target = nullptr;
    StoppingDistance(DefaultStopDistance);
    // The point is kept even so, and OnAnimationChanged sends it when it enables the agent again.
    if (!AgentActive()) return;
    agent->SetDestination(point);
    agent->Resume();
    Debuging(Join({Name(), " is travelling to : ", Text(point)}));
}

void NPCAIControl::StopAnimal() {
    if (engine::NavMeshAgent* ag = Agent()) ag->Stop();
    target = nullptr;
    targetPosition = NullVector;
    DoingAnAction = false;
}

void NPCAIControl::UpdateTargetTransform() {
    engine::NavMeshAgent* ag = Agent();
    // Leaves targetPosition untouched without a target, so a point given to SetDestination
    // survives.
    if (!ag || !ag->isOnNavMesh() || !target) return;
    targetPosition = target->position();
    ag->SetDestination(targetPosition);
    if (ag->isStopped()) ag->Resume();
}

void NPCAIControl::OnAnimationChanged(AnimalTag tag) {
    const bool action = tag == AnimalTag::Action;
    // Only a change counts. CheckOffMeshLinks sets the flag itself before a link's action, so that
    // action's start is passed over here and only its end is handled.
    if (action != DoingAnAction) {
        DoingAnAction = action;
        if (action) {
            OnActionStart();
            Debuging(Join({Name(), " has started an ACTION"}));
            isWaiting = true;
        } else {
            OnActionEnd();
            Debuging(Join({Name(), " has ended an ACTION"}));
            // An action on a link ends in the middle of a crossing, which CrossLink must finish
            // before another target is chosen.
            if (EnterOFFMESH)
                isWaiting = false;
            else
                MoveToNextTarget();
        }
    }
    engine::AnimalController* a = animal.Get();
    engine::NavMeshAgent* ag = Agent();
    if (tag == AnimalTag::Jump && a) a->movementAxisX = 0;
    if (tag == AnimalTag::Locomotion || tag == AnimalTag::Idle) {
        if (ag && !ag->enabled()) {
            ag->SetEnabled(true);
            // The path from before the interruption started where the body then stood, so it is
            // dropped and the destination sent anew.
            ag->ResetPath();
            EnterOFFMESH = false;
            if (!IsNull(targetPosition)) {
                ag->SetDestination(targetPosition);
                ag->Resume();
            }
        }
        return;
    }
    if (!ag || !ag->enabled()) return;
    // While a fall, jump or action moves the body, a live agent would go on steering it along the
    // path.
    ag->SetEnabled(false);
    const char* why = tag == AnimalTag::Recover  ? "Recovering"
                      : tag == AnimalTag::Fall   ? "Falling"
                      : tag == AnimalTag::Jump   ? "Jumping"
                      : tag == AnimalTag::Action ? "doing an Action"
                                                 : "not on Locomotion or Idle";
    Debuging(Join({"Disable Agent. ", Name(), " is ", why}));
}

void NPCAIControl::CheckOffMeshLinks() {
    engine::NavMeshAgent* ag = Agent();
    // EnterOFFMESH makes this a single decision for each crossing; without it a jump or action
    // would be triggered again every frame.
    if (!ag || !ag->isOnOffMeshLink() || EnterOFFMESH) return;
    EnterOFFMESH = true;
    linkEnd_ = ag->offMeshLinkEnd();
    // The link it stands at: the one with an end nearest the far end it was given.
    engine::NavMeshLink* link = nullptr;
    // Squared distances suffice, as they are only compared with each other.
    float best = std::numeric_limits<float>::infinity();
    for (engine::NavMeshLink* l : engine::FindObjectsOfType<engine::NavMeshLink>()) {
        for (Vector3 p :
             {l->transform()->TransformPoint(l->startPoint), l->transform()->TransformPoint(l->endPoint)}) {
            const float d = (p - linkEnd_).SqrMagnitude();
            if (d < best) best = d, link = l;
        }
    }
    // EnterOFFMESH is already set, so even without a matching link CrossLink walks the body to the
    // far end.
    if (!link) return;
    engine::AnimalController* a = animal.Get();
    if (link->owner()->GetComponent<engine::AnimalActionZone>() && !DoingAnAction) {
        DoingAnAction = true;
        if (a) {
            a->action = true;
            a->Stop();
        }
        // The zone's action replaces the jump, so the area is not looked at.
        return;
    }
    if (a && a->canFly() && link->tag == "Fly") {
        Debuging(Join({Name(), ": Fly OffMesh"}));
        return;  // no flyer yet: the controller cannot fly
    }
    // Links of other areas need nothing more here; CrossLink walks the body over them.
    if (link->area == 2 && a) a->Jump();
}

void NPCAIControl::CrossLink() {
    Vector3 to = Flat(linkEnd_ - transform()->position());
    engine::AnimalController* a = animal.Get();
    // Measured on the ground plane, so the far end counts as reached within 0.5 however much
    // higher or lower it lies.
    if (to.Magnitude() > 0.5f) {
        if (a) a->Move(to.Normalized());
        return;
    }
    engine::NavMeshAgent* ag = Agent();
    // Ends the link for the agent, which has to happen before the destination is sent again below.
    // The pointer is not null, since UpdateMe comes here only after AgentCrossing.
    ag->CompleteOffMeshLink();
    EnterOFFMESH = false;
    if (!IsNull(targetPosition)) {
        ag->SetDestination(targetPosition);
        ag->Resume();
    }
}
