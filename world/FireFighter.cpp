/*
 * A state machine stepped by UpdateMe: StartAttacking enters Attack, EndFire enters Return, and
 * arriving home restores Wait. During an attack the distance to the target decides each frame
 * between walking with the hose off and spraying. Start has to run before the first attack, since
 * it records home and resets the state.
 */
#include "world/FireFighter.h"

#include "engine/core/SceneObject.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"

using engine::Vector3;

void FireFighter::Describe(engine::Schema<FireFighter>& s) {
    UpdateFromEx::Describe(s);
    s.Field("water", &FireFighter::water);
    s.Field("aimSolver", &FireFighter::aimSolver);
    s.Field("audioSource", &FireFighter::audioSource);
}

void FireFighter::SetNavigation(std::unique_ptr<FireFighterNav> nav) {
    nav_ = std::move(nav);
    // The new agent takes on the current state: off while waiting, on during an attack or the walk
    // home.
    if (nav_) nav_->SetEnabled(state != State::Wait);
}

namespace {

// The fighter's walking on the navigation mesh, through the agent on its own object.
class AgentNavigation : public FireFighterNav {
public:
    explicit AgentNavigation(engine::NavMeshAgent* agent) : agent_(agent) {}
    bool isOnNavMesh() const override { return agent_ && agent_->isOnNavMesh(); }
    void SetDestination(engine::Vector3 position) override {
        if (agent_) agent_->SetDestination(position);
    }
    float stoppingDistance() const override { return agent_ ? agent_->stoppingDistance : 0; }
    void SetEnabled(bool enabled) override {
        if (agent_) agent_->SetEnabled(enabled);
    }

private:
    engine::Ref<engine::NavMeshAgent> agent_;
};

}  // namespace

void FireFighter::Start() {
    // An agent given through SetNavigation before Start is kept.
    if (!nav_)
        if (auto* agent = GetComponent<engine::NavMeshAgent>())
            nav_ = std::make_unique<AgentNavigation>(agent);
    state = State::Wait;
    initialPosition = transform()->position();
    // Home is where the agent can stand again: the nearest point of the mesh.
    engine::NavMeshHit home;
    // If no mesh lies within 3 units, home stays the starting position.
    if (nav_ && engine::NavMesh::SamplePosition(initialPosition, home, 3)) initialPosition = home.position;
    if (!audioSource) audioSource = GetComponent<engine::AudioSource>();
    if (nav_) nav_->SetEnabled(false);
    if (aimSolver) aimSolver->SetEnabled(false);
    // Also switches off spray triggers that the scene left active.
    Hose(false);
}

void FireFighter::SetDestination(Vector3 position) {
    if (nav_ && nav_->isOnNavMesh()) nav_->SetDestination(position);
}

void FireFighter::Hose(bool on) {
    hoseOn_ = on;
    // UpdateMe calls this every frame of an attack, so the isPlaying tests keep the spray from
    // being restarted. The search below includes inactive children, because turning the hose off
    // deactivates them and they must be found again.
    if (water) {
        if (on && !water->isPlaying()) water->Play();
        if (!on && water->isPlaying()) water->Stop();
        // The spray's trigger lives with the particles: it wets only while the hose runs.
        for (auto* v : water->owner()->GetComponentsInChildren<FireVanisher>(true)) v->owner()->SetActive(on);
    }
}

void FireFighter::StartAttacking(Fire* fire) {
    if (!fire) return;
    targetFire = fire;
    if (aimSolver) aimSolver->SetTarget(fire->transform());
    // Enabled before the destination is set, since SetDestination drops the order when the agent
    // is not on the mesh.
    if (nav_) nav_->SetEnabled(true);
    SetDestination(fire->transform()->position());
    state = State::Attack;
    if (audioSource) audioSource->Play();
}

// The agent stays enabled here for the walk home; UpdateMe disables it on arrival.
void FireFighter::EndFire() {
    if (audioSource) audioSource->Stop();
    state = State::Return;
    SetDestination(initialPosition);
    Hose(false);
    if (aimSolver) aimSolver->SetEnabled(false);
}

void FireFighter::UpdateMe() {
    if (state == State::Attack) {
        Fire* fire = targetFire.Get();
        // Being destroyed and being disabled are tested separately, because the reference can
        // still be filled in both cases.
        if (!fire || fire->owner()->IsDestroying() || !fire->isActiveAndEnabled()) {
            EndFire();
            return;
        }
        const Vector3 at = fire->transform()->position();
        if (Vector3::Distance(transform()->position(), at) > kHoseReach) {
            Hose(false);
            if (aimSolver) aimSolver->SetEnabled(false);
            // Renewed each frame, so a fire attached to something moving is followed.
            SetDestination(at);
        } else {
            Hose(true);
            if (aimSolver) aimSolver->SetEnabled(true);
        }
        return;
    }
    if (state == State::Return) {
        const float stop = nav_ ? nav_->stoppingDistance() : 0;
        // The agent may halt its stopping distance short of home, so with 2 the fighter counts as
        // arrived at 2.001. Without an agent it has not walked, so it goes back to waiting on the
        // next update.
        if (Vector3::Distance(transform()->position(), initialPosition) <= stop + 1e-3f) {
            if (nav_) nav_->SetEnabled(false);
            state = State::Wait;
        }
    }
}
