/*
 * Passes the hand's grab and release on to a linked enemy, while the blades also switch their
 * ground objects and play a sound when taken. The hand asks CanGrab and HeldBody first, then calls
 * GrabbedStart, and GrabbedFinish on a normal release.
 */
#include "player/humanform/Grabbable.h"

#include "audio/SoundManager.h"
#include "engine/core/SceneObject.h"
#include "engine/data/Schema.h"
#include "engine/physics/Rigidbody.h"

namespace {
void Show(const engine::Ref<engine::SceneObject>& object, bool shown) {
    if (engine::SceneObject* o = object.Get()) o->SetActive(shown);
}
}  // namespace

bool Grabbable::CanGrab() const {
    if (!_enemyController) return true;
    // A living enemy can be held only once at a time; at zero HP or less the Grabbed flag no
    // longer matters.
    return _enemyController->HP <= 0 || !_enemyController->Grabbed;
}

engine::Rigidbody* Grabbable::HeldBody() const {
    if (engine::Rigidbody* body = grabBody.Get()) return body;
    return owner()->GetComponent<engine::Rigidbody>();
}

void Grabbable::GrabbedStart() {
    if (_enemyController) _enemyController->GrabbedStart();
}

void Grabbable::GrabbedFinish() {
    if (_enemyController) _enemyController->GrabbedFinish();
}

void Katana::Describe(engine::Schema<Katana>& s) {
    Grabbable::Describe(s);
    s.Field("katana", &Katana::katana);
    s.Field("effect", &Katana::effect);
}

void Katana::Start() {
    // Set at start, so it replaces whatever type the loaded data gave.
    grabType = GrabType::Katana;
}

void Katana::GrabbedStart() {
    SoundManager::PlaySound(12);
    Show(katana, false);
    Grabbable::GrabbedStart();
    Show(effect, false);
}

void Katana::GrabbedFinish() {
    Show(katana, true);
    Grabbable::GrabbedFinish();
    Show(effect, true);
}

void Lightsaber::Describe(engine::Schema<Lightsaber>& s) {
    Grabbable::Describe(s);
    s.Field("light", &Lightsaber::light);
    s.Field("rigidbody", &Lightsaber::rigidbody);
    s.Field("useKinematic", &Lightsaber::useKinematic);
}

void Lightsaber::Start() {
    if (engine::Rigidbody* body = rigidbody.Get(); body && useKinematic) body->SetKinematic(true);
    grabType = GrabType::Lightsaber;
}

void Lightsaber::GrabbedStart() {
    // The hand calls this before it connects the joint, so the body already moves freely when it
    // is taken.
    if (engine::Rigidbody* body = rigidbody.Get(); body && useKinematic) body->SetKinematic(false);
    SoundManager::PlaySound(21);
    Show(light, false);
    Grabbable::GrabbedStart();
}

void Lightsaber::GrabbedFinish() {
    // Let go, the saber falls.
    if (engine::Rigidbody* body = rigidbody.Get(); body && useKinematic) body->SetKinematic(false);
    Show(light, true);
    Grabbable::GrabbedFinish();
}
