/*
 * Runs a guard through three states: waiting at its post, attacking a suspect until a deadline,
 * and returning. The post's trigger calls StartAttacking, which sets the suspect, the deadline and
 * the first destination; UpdateMe then chases or fires by distance, and sends the guard back when
 * time is up. The navigation agent is enabled when an attack starts and disabled again on arrival
 * at the post.
 */
#include "population/Police.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/Schema.h"
#include "engine/kits/ik/AimIK.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "engine/time/Time.h"
#include "player/DHitbox.h"
#include "population/EnemyGuns.h"

using engine::Vector3;

void Police::Describe(engine::Schema<Police>& s) {
    UpdateFromEx::Describe(s);
    s.Field("guns", &Police::guns);
    s.Field("aimSolver", &Police::aimSolver);
}

void Police::Start() {
    state = State::Wait;
    navMeshAgent = owner()->GetComponent<engine::NavMeshAgent>();
    if (navMeshAgent) navMeshAgent->SetEnabled(false);
    GunFire(false);
    // The place where the guard stands at start is the post it later returns to.
    initialPosition = transform()->position();
    audioSource = owner()->GetComponent<engine::AudioSource>();
}

void Police::StartAttacking(engine::Transform* target) {
    suspect = target;
    if (!target) return;
    if (aimSolver) aimSolver->SetTarget(target);
    // This has to come before SetDestination, which ignores a disabled agent.
    if (navMeshAgent) navMeshAgent->SetEnabled(true);
    SetDestination(target->position());
    state = State::Attack;
    // The deadline is a point in game time, not a countdown, so UpdateMe only has to compare it
    // with the clock.
    attackEndTime = static_cast<float>(engine::Time::time()) + kAttackSeconds;
    if (audioSource) audioSource->Play();
}

void Police::GunFire(bool isFire) {
    for (auto& g : guns)
        if (g) g->isFire = isFire;
    // The aim solver follows the guns, so the body is turned to the suspect only while firing.
    if (aimSolver) aimSolver->SetEnabled(isFire);
}

void Police::SetDestination(Vector3 position) {
    // A request made while the agent is off or not on the navigation mesh is dropped, not kept for
    // later.
    if (navMeshAgent && navMeshAgent->enabled() && navMeshAgent->isOnNavMesh())
        navMeshAgent->SetDestination(position);
}

void Police::UpdateMe() {
    switch (state) {
        case State::Attack:
            if (engine::Time::time() < attackEndTime) {
                if (!suspect) break;
                const Vector3 at = suspect->position();
                // Out of range the destination is renewed on each update, so the chase follows a
                // moving suspect, and the guns hold fire until the distance is back within
                // kFireRange.
                if (Vector3::Distance(transform()->position(), at) > kFireRange) {
                    SetDestination(at);
                    GunFire(false);
                } else {
                    GunFire(true);
                }
            } else {
                if (audioSource) audioSource->Stop();
                state = State::Return;
                SetDestination(initialPosition);
                GunFire(false);
            }
            break;
        case State::Return: {
            // The agent may halt this far short of its goal, so arrival is measured with the same
            // margin: with a stopping distance of 2, standing 1.5 from the post counts as back.
            const float stop = navMeshAgent ? navMeshAgent->stoppingDistance : 0.f;
            if (Vector3::Distance(transform()->position(), initialPosition) <= stop) {
                if (navMeshAgent) navMeshAgent->SetEnabled(false);
                state = State::Wait;
            }
            break;
        }
        case State::Wait:
            break;
    }
}

void PolicePostTrigger::Describe(engine::Schema<PolicePostTrigger>& s) {
    s.Field("police", &PolicePostTrigger::police);
}

void PolicePostTrigger::OnTriggerEnter(engine::Collider& other) {
    // A guard that is not waiting ignores new arrivals, so they neither change its suspect nor
    // extend its deadline.
    if (!police || !police->Waiting()) return;
    // The DHitbox must sit on the same object as the entering collider; that collider's transform
    // becomes the suspect.
    if (other.owner()->GetComponent<DHitbox>()) police->StartAttacking(other.transform());
}

void RegisterPoliceComponents() {
    engine::ComponentRegistry::Register<Police>("Police");
    engine::ComponentRegistry::Register<PolicePostTrigger>("PolicePostTrigger");
}
