/*
 * Keeps the mode and the friend state side by side. The friend state has no field of its own:
 * SetIsFriend switches the objects, and IsFriend reads it back from FriendsParts.
 */
#include "population/EnemyAgentController.h"

#include "engine/core/SceneObject.h"
#include "engine/data/Schema.h"

void EnemyAgentController::Describe(engine::Schema<EnemyAgentController>& s) {
    s.Inherit<engine::GraphAgent>();
    s.Field("FriendsParts", &EnemyAgentController::FriendsParts);
    s.Field("HitCollider", &EnemyAgentController::HitCollider);
    s.Field("HitBox", &EnemyAgentController::HitBox);
    s.Field("_AgentMode", &EnemyAgentController::_AgentMode);
}

void EnemyAgentController::SetAgentMode(AgentMode mode) {
    // Modes other than Escape and Follow leave the friend state as it was.
    _AgentMode = mode;
    if (mode == AgentMode::Escape) SetIsFriend(false);
    if (mode == AgentMode::Follow) SetIsFriend(true);
}

bool EnemyAgentController::IsFriend() const {
    // Without FriendsParts this is false, even after SetIsFriend(true).
    return FriendsParts && FriendsParts->activeSelf();
}

void EnemyAgentController::SetIsFriend(bool friendOfDeer) {
    if (FriendsParts) FriendsParts->SetActive(friendOfDeer);
    if (HitBox) HitBox->SetActive(!friendOfDeer);
    if (HitCollider) HitCollider->SetActive(friendOfDeer);
}
