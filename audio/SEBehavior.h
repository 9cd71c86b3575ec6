// Plays a sound effect by id when its animation state is entered (authored in controllers).
#pragma once

#include "engine/anim/StateBehaviour.h"
#include "engine/data/Schema.h"

class SEBehavior : public engine::StateBehaviour {
public:
    static void Describe(engine::Schema<SEBehavior>& s) { s.Field("index", &SEBehavior::index); }

    void OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo& info, int layer) override;

    int index = 0;  // the sound id
};
