/*
 * Fires the human figure's animator triggers behind two gates. IsPlayingAnim is raised when a
 * gesture starts and lowered when DHumanBehaviour's state is entered; currentTime counts down
 * between blade attacks. The animator and the rigid body are looked up on first use and then kept.
 */
#include "player/humanform/DHuman.h"

#include "audio/SoundManager.h"
#include "engine/anim/Animator.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Rigidbody.h"
#include "engine/time/Time.h"
#include "player/VorrelManager.h"
#include "player/humanform/DGrabChecker.h"

void DHuman::Describe(engine::Schema<DHuman>& s) {
    UpdateFromEx::Describe(s);
    s.Field("coolTime", &DHuman::coolTime);
    s.Field("currentTime", &DHuman::currentTime);
}

engine::Animator* DHuman::Animator() {
    if (!_Animator) _Animator = owner()->GetComponent<engine::Animator>();
    return _Animator.Get();
}

engine::Rigidbody* DHuman::Rigidbody() {
    if (!_Rigidbody) _Rigidbody = owner()->GetComponent<engine::Rigidbody>();
    return _Rigidbody.Get();
}

// More than a question: a true answer has already moved the deer to the Human state and marked a
// gesture as playing, so call it only when one really starts. A refusal changes nothing.
bool DHuman::CanAnimCheck() {
    VorrelManager* hub = VorrelManager::Instance();
    if (!VorrelManager::StateIsNormalOrHuman()) return false;
    if (hub) hub->CurrentSTATE.SetValueIfNotEqual(DSTATE::Human);
    IsPlayingAnim = true;
    return true;
}

void DHuman::Greet() {
    if (!CanAnimCheck()) return;
    if (engine::Animator* a = Animator()) a->SetTrigger("Greet");
}

void DHuman::Dance() {
    if (!CanAnimCheck()) return;
    if (engine::Animator* a = Animator()) a->SetTrigger("Dance");
}

void DHuman::Attack() {
    if (IsPlayingAnim) return;
    VorrelManager* hub = VorrelManager::Instance();
    DGrabChecker* grab = hub ? hub->DGrabCheckerScript.Get() : nullptr;
    const GrabType held = grab ? grab->CurrentGrabType : GrabType::Other;
    engine::Animator* a = Animator();
    switch (held) {
        case GrabType::Other:
            if (a) a->SetBool("IsAttacking", true);
            break;
        case GrabType::Katana:
        case GrabType::Lightsaber: {
            // Both blades share one timer. With a coolTime of 0.8, half a second after a swing 0.3
            // is left and the press is ignored.
            if (currentTime > 0) return;
            currentTime = coolTime;
            const bool katana = held == GrabType::Katana;
            if (a) a->SetTrigger(katana ? "Sword" : "Lightsaber");
            SoundManager::PlaySound(katana ? 35 : 22);
            break;
        }
    }
}

void DHuman::Activate(bool activate) {
    if (engine::Rigidbody* body = Rigidbody()) body->SetKinematic(!activate);
}

// A true answer restarts the same timer the blades use, so with a positive coolTime a second call
// straight after it answers false.
bool DHuman::IsCoolTimeFinished() {
    if (currentTime > 0) return false;
    currentTime = coolTime;
    return true;
}

void DHuman::TriggerRoll() {
    if (engine::Animator* a = Animator()) a->SetTrigger("Roll");
}

void DHuman::UpdateMe() {
    // The value runs on below zero, which is fine because it is only compared with zero.
    currentTime -= engine::Time::deltaTime();
}

void DHumanBehaviour::OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo&, int) {
    if (DHuman* human = animator.owner()->GetComponent<DHuman>()) human->IsPlayingAnim = false;
}
