/*
 * Alternates between chasing bait and idling, with DecideNextState as the single point of choice.
 * It asks the NPC manager for the nearest bait and starts either the Chase or the Idle routine;
 * each of these calls it again when it ends, which keeps the cycle going. Chase steers the
 * NavMeshAgent and the running animation, while the eating itself is left to NPCEat, which is only
 * given its target here.
 */
#include "population/NPCAIBase.h"

#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/kits/puppet/PuppetBalance.h"
#include "engine/kits/puppet/PuppetMaster.h"
#include "engine/nav/NavMeshAgent.h"
#include "population/EmotionManager.h"
#include "population/Feed.h"
#include "population/NPCEat.h"
#include "population/NPCManager.h"
#include "population/NPCRoot.h"

namespace {
const char* Name(NPCState s) {
    switch (s) {
        case NPCState::Normal:
            return "Normal";
        case NPCState::ChaseFeed:
            return "ChaseFeed";
        case NPCState::ChaseDeer:
            return "ChaseDeer";
    }
    return "?";
}

// A resident with a puppet is measured from the puppet's transform, not from its own.
engine::Vector3 RigPosition(NPCRoot* r) {
    if (engine::PuppetMaster* p = r->Puppet()) return p->transform()->position();
    return r->transform()->position();
}
}  // namespace

void NPCAIBase::Describe(engine::Schema<NPCAIBase>& s) {
    UpdateFromEx::Describe(s);
}

void NPCAIBase::SetState(NPCState s) {
    std::string line = owner()->name();
    line.append(":").append(Name(s));
    engine::Log::Print(line, this);
    state_ = s;
}

float NPCAIBase::SqrMagnitude2D(engine::Vector3 a, engine::Vector3 b) {
    // The result is the plain distance, not its square: (0, 5, 0) and (3, 1, 4) give 5.
    a.y = b.y = 0;
    return (a - b).Magnitude();
}

void NPCAIBase::Start() {
    nPCRoot = GetComponent<NPCRoot>();
    DecideNextState();
}

void NPCAIBase::DecideNextState() {
    NPCRoot* r = nPCRoot.Get();
    NPCManager* m = NPCManager::Instance();
    // Without a root or a manager there is no bait, and the resident idles until the next
    // decision.
    chasingFeed = r && m ? m->NearestFeed(r->npcType, RigPosition(r)) : nullptr;
    if (chasingFeed)
        ChaseFeedState();
    else
        NormalState();
}

void NPCAIBase::ChaseFeedState() {
    SetState(NPCState::ChaseFeed);
    NPCRoot* r = nPCRoot.Get();
    Feed* feed = chasingFeed.Get();
    if (!r || !feed) return NormalState();
    EmotionManager::PlayEmotion(EmotionType::Food, r->head.Get(), true);
    if (auto* eat = GetComponent<NPCEat>()) eat->target = feed;
    // The routine outlives this call, so it holds a Ref, which turns null when the bait is
    // destroyed and so ends the chase.
    engine::Ref<Feed> bait(feed);
    StartRoutine(Chase(
        feed->transform(), [bait] { return !bait || bait->IsGone(); }, [this] { DecideNextState(); }));
}

void NPCAIBase::NormalState() {
    SetState(NPCState::Normal);
    StartRoutine(Idle());
}

engine::Routine NPCAIBase::Idle() {
    co_await engine::WaitForSeconds{kIdleSeconds};
    DecideNextState();
}

engine::Routine NPCAIBase::Chase(engine::Transform* target, std::function<bool()> interrupt,
                                 std::function<void()> onComplete) {
    engine::Ref<engine::Transform> goal(target);
    NPCRoot* r = nPCRoot.Get();
    engine::Ref<engine::Animator> anim(r ? r->Animator() : nullptr);
    if (anim && anim->HasParameter("isRunning")) anim->SetBool("isRunning", true);
    if (engine::NavMeshAgent* agent = r ? r->Agent() : nullptr) {
        // Speeds are read once as the chase begins; a later change to the root's values counts
        // from the next chase.
        agent->speed = r->runSpeed;
        agent->angularSpeed = r->turnSpeed;
        agent->ApplyParameters();
    }
    for (;;) {
        r = nPCRoot.Get();
        // Tested before steering, so a bait that is already gone ends the chase without a
        // destination being set.
        if (interrupt() || !goal) {
            if (anim && anim->HasParameter("isRunning")) anim->SetBool("isRunning", false);
            // Starts the next routine through DecideNextState, so nothing may follow but the
            // return.
            onComplete();
            co_return;
        }
        engine::PuppetBalance* balance = r ? r->PuppetBalance() : nullptr;
        // A puppet that has lost its balance gets no new destinations until it is Balanced again;
        // a resident without a balance component is always steered.
        if (!balance || balance->state() == engine::BalanceState::Balanced)
            if (engine::NavMeshAgent* agent = r ? r->Agent() : nullptr)
                agent->SetDestination(goal->position());
        co_await engine::NextFrame{};
    }
}
