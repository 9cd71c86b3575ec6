#include "player/HeadController.h"

#include "engine/core/SceneObject.h"
#include "engine/data/Schema.h"
#include "engine/kits/locomotion/AnimalController.h"

void HeadController::Describe(engine::Schema<HeadController>& s) { s.Field("controller", &HeadController::controller); }

void HeadController::Awake() {
    if (!controller) controller = owner()->GetComponent<engine::AnimalController>();
}

void HeadController::GetButtonDown_Jump() {
    if (engine::AnimalController* c = controller.Get()) c->Jump();
}
