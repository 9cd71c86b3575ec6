// Bait that lies in the city for one kind of animal. It files itself with the NPC manager when
// it starts; each bite heals the eater, fattens it and shrinks the bait, and the last bite
// destroys it. However it goes (eaten up or destroyed otherwise), it leaves the manager's list.
#pragma once

#include "engine/core/Math.h"
#include "framework/Enums.h"
#include "framework/UpdateFromEx.h"

class NPCRoot;

class Feed : public UpdateFromEx {
public:
    static void Describe(engine::Schema<Feed>& s);

    NPCType type = NPCType::Rabbit;  // the kind of animal that eats it
    engine::Vector3 initialScale = engine::Vector3::One();
    int EatCount = 10;      // bites left
    int recoveryLife = 10;  // life given back per bite
    float fatSize = 0.5f;   // how much fatter the eater grows per bite
    float MaxEatCount = 10;

    // One bite by `npc`. A bait already eaten up or being destroyed takes no more bites, so two
    // eaters finishing together cannot bite below zero.
    void Eaten(NPCRoot* npc);
    bool IsGone() const { return EatCount <= 0 || IsDestroying() || owner()->IsDestroying(); }

    void Start() override;
    void OnDestroy() override;

private:
    bool filed_ = false;
};
