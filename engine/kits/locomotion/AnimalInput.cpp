/*
 * Converts a stick reading into a world direction each frame and hands it to the controller.
 * Update picks the source, cleans and limits the stick, then lets ToWorld rotate it into the
 * camera's ground plane. Disabling sends a stop.
 */
#include "engine/kits/locomotion/AnimalInput.h"

#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/data/Schema.h"
#include "engine/kits/locomotion/AnimalController.h"
#include "engine/render/Camera.h"

namespace engine {

void AnimalInput::Describe(Schema<AnimalInput>& s) {
    s.Field("moveInput", &AnimalInput::moveInput);
    s.Field("cameraRelative", &AnimalInput::cameraRelative);
    s.Field("cameraTransform", &AnimalInput::cameraTransform);
    s.Field("controller", &AnimalInput::controller);
}

void AnimalInput::Awake() {
    if (!controller) controller = owner()->GetComponentInParent<AnimalController>(true);
}

Vector3 AnimalInput::ToWorld(Vector2 stick) const {
    Vector3 forward = Vector3::Forward(), right = Vector3::Right();
    if (cameraRelative) {
        Transform* cam = cameraTransform.Get();
        if (!cam)
            if (Camera* c = Camera::main()) cam = c->transform();
        if (cam) {
            // Looking straight down, the camera's up stands in for its forward.
            Vector3 f = cam->forward();
            if (std::fabs(f.y) > 0.99f) f = cam->up();
            Vector3 flat{f.x, 0, f.z};
            // With no usable horizontal direction the world axes set above remain.
            if (flat.Normalized() != Vector3::Zero()) {
                forward = flat.Normalized();
                right = Vector3::Cross(Vector3::Up(), forward);
            }
        }
    }
    return right * stick.x + forward * stick.y;
}

void AnimalInput::Update() {
    // Looked up again so a controller added after Awake is still found.
    if (!controller) controller = owner()->GetComponentInParent<AnimalController>(true);
    AnimalController* c = controller.Get();
    if (!c) return;
    Vector2 stick = moveSource_ ? moveSource_() : moveInput;
    // NaN would slip past the length check below, as comparing it with 1 is false.
    if (!std::isfinite(stick.x) || !std::isfinite(stick.y)) stick = {};
    float m = stick.Magnitude();
    // A diagonal (1, 1) becomes about (0.71, 0.71), so it is no faster than straight ahead;
    // shorter sticks keep their length.
    if (m > 1) stick = {stick.x / m, stick.y / m};
    last_ = ToWorld(stick);
    c->Move(last_);
    if (jumpSource_ && jumpSource_()) c->Jump();
}

void AnimalInput::OnDisable() {
    last_ = Vector3::Zero();
    // The controller keeps its last direction until told otherwise, so without this the animal
    // would walk on.
    if (AnimalController* c = controller.Get()) c->Stop();
}

}  // namespace engine
