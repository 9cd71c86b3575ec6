// DPosition: keeps the deer's several bodies on one spot, every frame in this order: the deer
// body and the human body (whichever is in use leads), the rider body (it waits at
// RiderPosiTra unless riding), then the ragdoll (it leads in Ragdoll and Dead, otherwise it
// follows the body unless fully physical).
#pragma once

#include "engine/core/Ref.h"
#include "framework/UpdateFromEx.h"

namespace engine {
class Transform;
}
class HeadController;

class DPosition : public UpdateFromEx {
public:
    static void Describe(engine::Schema<DPosition>& s);

    engine::Ref<engine::Transform> RiderPosiTra;  // where the rider body waits while not riding
    engine::Ref<HeadController> head;
    engine::Ref<engine::Transform> t_Character;   // the deer body
    engine::Ref<engine::Transform> t_Human;
    engine::Ref<engine::Transform> t_Rider;

    void UpdateMe() override;
};
