/*
 * Ties a resident's body parts together and turns knocks into lost life. Init finds the parts and
 * subscribes to the balance component's impulses; OnCollisionImpulse scales each impulse into
 * Damage, and the Damage call that takes life to zero starts Die. The accessors run Init first, so
 * the order in which components start does not matter to their callers.
 */
#include "population/NPCRoot.h"

#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Random.h"
#include "engine/kits/puppet/PuppetBalance.h"
#include "engine/kits/puppet/PuppetMaster.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "population/EmotionManager.h"
#include "world/CarPath.h"
#include "world/EffectComponents.h"
#include "world/Fire.h"

void NPCRoot::Describe(engine::Schema<NPCRoot>& s) {
    UpdateFromEx::Describe(s);
    s.Field("npcType", &NPCRoot::npcType);
    s.Field("head", &NPCRoot::head);
    s.Field("life", &NPCRoot::life);
    s.Field("walkSpeed", &NPCRoot::walkSpeed);
    s.Field("runSpeed", &NPCRoot::runSpeed);
    s.Field("turnSpeed", &NPCRoot::turnSpeed);
}

void NPCRoot::Init() {
    if (initailized) return;
    // Raised before the lookups, so a call that comes back here during them returns at once
    // instead of subscribing twice.
    initailized = true;
    // The life set in the scene becomes the ceiling for healing.
    maxLife = life;
    engine::SceneObject* o = owner();
    puppet = o->GetComponentInChildren<engine::PuppetBalance>(true);
    if (engine::PuppetBalance* b = puppet.Get())
        impulseToken_ = b->onCollisionImpulse.Subscribe(
            [this](const engine::MuscleCollision& m, float impulse) { OnCollisionImpulse(m, impulse); });
    puppetRig = o->GetComponentInChildren<engine::PuppetMaster>(true);
    animator = o->GetComponentInChildren<engine::Animator>(true);
    carPath = o->GetComponentInChildren<CarPath>(true);
    agent = o->GetComponentInChildren<engine::NavMeshAgent>(true);
    // One body part, chosen at random, is where this resident can catch fire.
    std::vector<engine::Collider*> colliders = o->GetComponentsInChildren<engine::Collider>(true);
    if (!colliders.empty()) {
        // The upper bound is exclusive: with 4 colliders the index runs from 0 to 3.
        engine::Collider* c = colliders[engine::Random::Range(0, static_cast<int>(colliders.size()))];
        // A collider object that already has a Fireable keeps it and gets no second one.
        if (!c->owner()->GetComponent<Fireable>()) c->owner()->AddComponent<Fireable>();
    }
}

engine::PuppetMaster* NPCRoot::Puppet() {
    Init();
    return puppetRig.Get();
}
engine::PuppetBalance* NPCRoot::PuppetBalance() {
    Init();
    return puppet.Get();
}
engine::Animator* NPCRoot::Animator() {
    Init();
    return animator.Get();
}
engine::NavMeshAgent* NPCRoot::Agent() {
    Init();
    return agent.Get();
}

void NPCRoot::Start() {
    Init();
}

void NPCRoot::OnDestroy() {
    // The handler captures a raw this, so it must be removed before the resident goes. A token of
    // -1 means nothing was subscribed.
    if (engine::PuppetBalance* b = puppet.Get(); b && impulseToken_ >= 0)
        b->onCollisionImpulse.Unsubscribe(impulseToken_);
    impulseToken_ = -1;
}

void NPCRoot::OnCollisionImpulse(const engine::MuscleCollision& m, float impulse) {
    // The effect needs a contact point, so a knock without contacts is dropped whole and costs no
    // life either.
    if (!m.collision || m.collision->contacts.empty()) return;
    if (impulse < HitEffectManager::minCollisionImpulse) return;
    // An impulse of 5000, if it reaches the minimum, costs 5 life.
    Damage(impulse / 1000);
    HitEffectManager::PlayEffect(m.collision->contacts.front().point);
}

void NPCRoot::Damage(float damage) {
    // This also makes Die start once: after life reaches zero, no later call gets past here.
    if (life <= 0) return;
    // With a maximum of 100, life 90 and damage -20 give 110, cut to 100. There is no lower limit,
    // so life 3 and damage 5 leave -2.
    life = std::min(life - damage, maxLife);
    if (life <= 0) StartRoutine(Die());
}

engine::Routine NPCRoot::Die() {
    if (engine::PuppetMaster* rig = Puppet()) rig->SetState(engine::PuppetState::Dead);
    if (engine::PuppetBalance* b = PuppetBalance()) b->SetEnabled(false);
    for (int i = 0; i < 5; ++i) {
        EmotionManager::PlayEmotion(EmotionType::Dead, head.Get(), true);
        co_await engine::WaitForSeconds{10};
    }
}
