/*
 * Runs the bare dog through waiting, spinning, dying and being replaced. Start arms a timer that
 * switches on the rotator, animation, attack collider and sound, and Die switches the same parts
 * off again. The dead_ flag ties the two together and only ever goes from false to true. Die
 * leaves the object in the scene; ChangeRagdoll later puts the body in its place. A part whose Ref
 * is empty is skipped without holding up the others.
 */
#include "population/BossDogOnly.h"

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/data/Resources.h"
#include "engine/data/SceneBuilder.h"
#include "engine/kits/stategraph/StateGraph.h"
#include "engine/time/Timer.h"
#include "framework/SpawnParentManager.h"
#include "population/EnemyHitCollider.h"
#include "world/AutoRotate.h"

void BossDogOnly::Describe(engine::Schema<BossDogOnly>& s) {
    s.Field("animator", &BossDogOnly::animator);
    s.Field("autoRotate", &BossDogOnly::autoRotate);
    s.Field("stateGraph", &BossDogOnly::stateGraph);
    s.Field("hitCollider", &BossDogOnly::hitCollider);
    s.Field("rotateSound", &BossDogOnly::rotateSound);
    s.Field("ragdollTemplate", &BossDogOnly::ragdollTemplate);
}

void BossDogOnly::Start() {
    if (SpawnParentManager* parents = SpawnParentManager::Instance())
        if (engine::Transform* enemies = parents->Enemies.Get()) transform()->SetParent(enemies);
    engine::Ref<BossDogOnly> self(this);
    // The dog can die or vanish while the timer runs, so the callback goes through the Ref and
    // checks dead_. Killed at 2 s, it would otherwise start spinning at 3 s with a live collider.
    engine::Timer::After(this, kSpinDelay, [self] {
        BossDogOnly* bare = self.Get();
        if (!bare || bare->dead_) return;
        if (AutoRotate* r = bare->autoRotate.Get()) r->SetEnabled(true);
        if (engine::Animator* a = bare->animator.Get()) a->SetTrigger("Rotate");
        if (EnemyHitColliderSpecial* c = bare->hitCollider.Get()) c->IsActive = true;
        if (engine::AudioSource* s = bare->rotateSound.Get()) s->Play();
    });
}

void BossDogOnly::Die() {
    // A second call would fire the "Dead" trigger and enter the graph state again.
    if (dead_) return;
    dead_ = true;
    if (AutoRotate* r = autoRotate.Get()) r->SetEnabled(false);
    if (engine::Animator* a = animator.Get()) a->SetTrigger("Dead");
    if (EnemyHitColliderSpecial* c = hitCollider.Get()) c->IsActive = false;
    if (engine::AudioSource* s = rotateSound.Get()) s->Stop();
    if (engine::StateGraph* g = stateGraph.Get(); g && g->HasState("Dead")) g->MoveTo("Dead");
}

void BossDogOnly::ChangeRagdoll() {
    const engine::Template* t = engine::Resources::LoadTemplate(ragdollTemplate);
    if (!t) {
        engine::Log::Print(ragdollTemplate + "ない", this);
    } else {
        engine::SceneObject* body = engine::Instantiate(*t);
        body->transform()->SetPositionAndRotation(transform()->position(), transform()->rotation());
    }
    // This runs even when the template failed to load, so the dog then disappears without leaving
    // a body.
    owner()->SetActive(false);
}

void BossDogOnlyChild::Describe(engine::Schema<BossDogOnlyChild>& s) {
    s.Field("bossDogOnly", &BossDogOnlyChild::bossDogOnly);
}

void BossDogOnlyChild::ChangeRagdoll() {
    if (BossDogOnly* bare = bossDogOnly.Get()) bare->ChangeRagdoll();
}
