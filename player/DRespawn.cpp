#include "player/DRespawn.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "input/InputUtility.h"

void DRespawn::Start() { initialPosition = transform()->position(); }

void DRespawn::UpdateMe() {
    if (!InputUtility::GetKeyDown(engine::KeyCode::RightShift)) return;
    if (auto* body = owner()->GetComponent<engine::Rigidbody>()) {
        body->SetVelocity(engine::Vector3::Zero());
        body->SetAngularVelocity(engine::Vector3::Zero());
    }
    transform()->SetPosition(initialPosition);
}
