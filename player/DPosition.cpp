/*
 * Copies position and rotation from the leading body to the others, choosing the leader by the
 * deer's state, and lets the head settle the ragdoll last, once the bodies have their places for
 * this frame.
 */
#include "player/DPosition.h"

#include "engine/core/Transform.h"
#include "player/HeadController.h"
#include "player/VorrelManager.h"

void DPosition::Describe(engine::Schema<DPosition>& s) {
    UpdateFromEx::Describe(s);
    s.Field("RiderPosiTra", &DPosition::RiderPosiTra);
    s.Field("head", &DPosition::head);
    s.Field("t_Character", &DPosition::t_Character);
    s.Field("t_Human", &DPosition::t_Human);
    s.Field("t_Rider", &DPosition::t_Rider);
}

namespace {
// A missing body, or one set to follow itself, is left where it is.
void Follow(engine::Transform* who, const engine::Transform* leader) {
    if (who && leader && who != leader) who->SetPositionAndRotation(leader->position(), leader->rotation());
}
}  // namespace

void DPosition::UpdateMe() {
    const DSTATE state = VorrelManager::CurrentSTATEValue();
    if (state == DSTATE::Human)
        Follow(t_Character.Get(), t_Human.Get());
    else
        Follow(t_Human.Get(), t_Character.Get());
    // Riding turns the direction round: the vehicle carries the rider, so the deer body is pulled
    // to it.
    if (state == DSTATE::Ride)
        Follow(t_Character.Get(), t_Rider.Get());
    else
        Follow(t_Rider.Get(), RiderPosiTra.Get());
    if (HeadController* h = head.Get()) {
        if (state == DSTATE::Ragdoll || state == DSTATE::Dead)
            h->ModifyCharacterPosition();
        else
            h->ModifyPuppetPelvisPosition_WithPuppetCheck();
    }
}
