// The enemy's navigation agent on its state graph: its mode and whether it is the deer's
// friend (the friend parts show, the hit boxes hide and the attack colliders' object shows).
#pragma once

#include "engine/core/Ref.h"
#include "engine/kits/stategraph/StateGraph.h"
#include "framework/Enums.h"

class EnemyAgentController : public engine::GraphAgent {
public:
    static void Describe(engine::Schema<EnemyAgentController>& s);

    engine::Ref<engine::SceneObject> FriendsParts;
    engine::Ref<engine::SceneObject> HitCollider;
    engine::Ref<engine::SceneObject> HitBox;

    AgentMode GetAgentMode() const { return _AgentMode; }
    // Escape clears the friend flag, Follow sets it.
    void SetAgentMode(AgentMode mode);
    bool IsFriend() const;
    void SetIsFriend(bool friendOfDeer);

private:
    AgentMode _AgentMode = AgentMode::Idle;
};
