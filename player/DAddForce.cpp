/*
 * Pushes and twists a rigid body along the left stick as seen from the main camera, once per
 * update. Nothing happens without a body or a main camera, and a resting stick gives zero force.
 */
#include "player/DAddForce.h"

#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/time/Time.h"
#include "input/InputUtility.h"
#include "player/VorrelManager.h"

using engine::Vector3;

void DAddForce::Describe(engine::Schema<DAddForce>& s) {
    UpdateFromEx::Describe(s);
    s.Field("force", &DAddForce::force);
    s.Field("forceMode", &DAddForce::forceMode);
    s.Field("isDeersRagdoll", &DAddForce::isDeersRagdoll);
    s.Field("enabledForce", &DAddForce::enabledForce);
    s.Field("enabledTorque", &DAddForce::enabledTorque);
}

void DAddForce::Awake() { rig = owner()->GetComponent<engine::Rigidbody>(); }

void DAddForce::UpdateMe() {
    if (isDeersRagdoll && !VorrelManager::StateEquals(DSTATE::Ragdoll)) return;
    engine::Rigidbody* body = rig.Get();
    const engine::Camera* cam = engine::Camera::main();
    if (!body || !cam) return;
    const engine::Vector2 stick = InputUtility::LeftStick();
    // The camera's tilt is kept, so with the view pointing down, a forward stick also pushes
    // downwards.
    const Vector3 v = cam->transform()->forward() * stick.y + cam->transform()->right() * stick.x;
    // A force of 1000 over a 0.02 second frame gives a factor of 20.
    const float k = force * engine::Time::deltaTime();
    if (enabledForce) body->AddForce(v * k, forceMode);
    if (enabledTorque) body->AddTorque(v * -k, forceMode);
}
