/*
 * Stores the position at Start and returns there on a key press; rotation is not restored.
 */
#include "player/DRespawn.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "engine/input/Input.h"

void DRespawn::Start() { initialPosition = transform()->position(); }

void DRespawn::UpdateMe() {
    // A raw key: the debug respawn is no named button.
    if (!engine::Input::GetKeyDown(engine::KeyCode::RightShift)) return;
    // Without this the body would carry its old speed on from the start point.
    if (auto* body = owner()->GetComponent<engine::Rigidbody>()) {
        body->SetVelocity(engine::Vector3::Zero());
        body->SetAngularVelocity(engine::Vector3::Zero());
    }
    transform()->SetPosition(initialPosition);
}
