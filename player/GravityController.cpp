/*
 * Replaces the engine's pull on one rigidbody with its own; without a rigidbody on the object,
 * nothing happens.
 */
#include "player/GravityController.h"

#include "engine/physics/Rigidbody.h"

void GravityController::Describe(engine::Schema<GravityController>& s) {
    UpdateFromEx::Describe(s);
    s.Field("localGravity", &GravityController::localGravity);
}

void GravityController::Start() {
    rb = owner()->GetComponent<engine::Rigidbody>();
    if (engine::Rigidbody* body = rb.Get()) body->SetUseGravity(false);
}

void GravityController::OnEnable() {
    UpdateFromEx::OnEnable();
    // Before Start has run, rb is still empty and this does nothing, which is why Start makes the
    // same switch.
    if (engine::Rigidbody* body = rb.Get()) body->SetUseGravity(false);
}

void GravityController::FixedUpdateMe() {
    if (engine::Rigidbody* body = rb.Get()) body->AddForce(localGravity, engine::ForceMode::Acceleration);
}
