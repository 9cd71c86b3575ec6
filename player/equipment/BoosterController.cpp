/*
 * Drives a rigidbody with forces along the camera's axes while the "Human" button is held.
 * Pressing and releasing the button switch the particles and sounds, and sideways input goes
 * through SideKick, whose one cooldown covers both directions. BasicBullet works apart from this:
 * it gets one push at its start, and on hitting something not tagged as a bullet it sends
 * "Explode" there and destroys its own object.
 */
#include "player/equipment/BoosterController.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Methods.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/data/Resources.h"
#include "engine/data/SceneBuilder.h"
#include "engine/data/Schema.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/input/Input.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/time/Time.h"
#include "input/InputUtility.h"

using engine::Vector3;

namespace Test {

void Booster::Describe(engine::Schema<Booster>& s) {
    s.Field("particles", &Booster::particles);
}

void Booster::Switch(bool on) {
    for (const auto& p : particles) {
        if (!p) continue;
        if (on)
            p->Play();
        else
            p->Stop();
    }
}

void BoosterController::Describe(engine::Schema<BoosterController>& s) {
    UpdateFromEx::Describe(s);
    s.Field("Boosters", &BoosterController::Boosters);
    s.Field("rigidbody", &BoosterController::rigidbody);
    s.Field("boosterForce", &BoosterController::boosterForce);
    s.Field("boosterForce_front", &BoosterController::boosterForce_front);
    s.Field("boosterForce_jump", &BoosterController::boosterForce_jump);
    s.Field("sfx_in_boost", &BoosterController::sfx_in_boost);
    s.Field("sfx_exp_boost", &BoosterController::sfx_exp_boost);
    s.Field("sfx_end_boost", &BoosterController::sfx_end_boost);
    s.Field("boostExpObj", &BoosterController::boostExpObj);
    s.Field("boostCoolTime", &BoosterController::boostCoolTime);
}

void BoosterController::Start() {
    // Switches the boosters directly, since BoostStop would also play the end sound.
    for (const auto& b : Boosters)
        if (b) b->Switch(false);
}

void BoosterController::BoostStart() {
    for (const auto& b : Boosters)
        if (b) b->Switch(true);
    if (sfx_in_boost) sfx_in_boost->Play();
}

void BoosterController::BoostStop() {
    for (const auto& b : Boosters)
        if (b) b->Switch(false);
    if (sfx_end_boost) sfx_end_boost->Play();
    if (engine::Rigidbody* body = rigidbody.Get()) {
        // Only the horizontal speed is cleared; a rise or fall under way goes on.
        const Vector3 v = body->velocity();
        body->SetVelocity({0, v.y, 0});
    }
}

void BoosterController::SideKick(Vector3 direction) {
    const double now = engine::Time::time();
    // A held key calls this every frame, and the cooldown turns that into separate kicks. With a
    // boostCoolTime of 0.5, a kick at 10.0 s makes calls before 10.5 s do nothing, sound and burst
    // included.
    if (now - lastBoostTime < boostCoolTime) return;
    lastBoostTime = now;
    if (engine::Rigidbody* body = rigidbody.Get())
        body->AddForce(direction * boosterForce, engine::ForceMode::Impulse);
    if (sfx_exp_boost) sfx_exp_boost->Play();
    // An empty name means no burst, and nothing is loaded for it.
    if (const engine::Template* t =
            boostExpObj.empty() ? nullptr : engine::Resources::LoadTemplate(boostExpObj))
        if (engine::SceneObject* burst = engine::Instantiate(*t))
            burst->transform()->SetPosition(transform()->position());
}

void BoosterController::UpdateMe() {
    // Slow motion skips the input too, not only a full pause.
    if (engine::Time::timeScale() < 1) return;
    // The press and release are handled before the hold test, because on the release frame the
    // button no longer counts as held and the return would skip BoostStop.
    if (InputUtility::GetButtonDown("Human")) BoostStart();
    if (InputUtility::GetButtonUp("Human")) BoostStop();
    if (!InputUtility::GetButton("Human")) return;
    const engine::Camera* cam = engine::Camera::main();
    engine::Rigidbody* body = rigidbody.Get();
    if (!cam || !body) return;
    const engine::Transform* view = cam->transform();
    const engine::Vector2 stick = InputUtility::LeftStick();
    // Left is tried first, so when both sides are asked for at once it takes the cooldown and the
    // right kick is dropped.
    if (engine::Input::GetKey(engine::KeyCode::A) || stick.x < -0.5f) SideKick(view->right() * -1.0f);
    if (engine::Input::GetKey(engine::KeyCode::D) || stick.x > 0.5f) SideKick(view->right());
    const float dt = engine::Time::deltaTime();
    // Any stick y short of a forward push pushes back, as the test rig always did.
    if (stick.y > 0.5f)
        body->AddForce(view->forward() * (boosterForce_front * dt));
    else
        body->AddForce(view->forward() * (-boosterForce_front * dt));
    if (InputUtility::GetButton("Jump")) body->AddForce(view->up() * (boosterForce_jump * dt));
}

}  // namespace Test

void BasicBullet::Describe(engine::Schema<BasicBullet>& s) {
    UpdateFromEx::Describe(s);
    s.Field("Vec", &BasicBullet::Vec);
}

void BasicBullet::Start() {
    if (engine::Rigidbody* body = owner()->GetComponent<engine::Rigidbody>()) body->AddForce(Vec);
}

void BasicBullet::OnCollisionEnter(const engine::Collision& collision) {
    engine::SceneObject* other = collision.gameObject;
    // Bullets ignore each other, so shots that touch in flight are not used up.
    if (!other || other->tag() == "Bullet") return;
    engine::Log::Print("atatta", this);
    // Sent by name, so the bullet needs to know nothing about the type of what it hits.
    engine::Methods::Dispatch(*other, "Explode", {});
    engine::Destroy(owner());
}
