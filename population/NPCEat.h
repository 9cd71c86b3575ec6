// The eating action: once the bait it is given comes within 5 of the head, the head reaches out
// to it (twice its size), takes a bite and comes back, 4 s in all, and shows the Food icon. The
// target stays set, so a resident within reach bites again until the bait is gone.
#pragma once

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "framework/UpdateFromEx.h"

class Feed;
class NPCRoot;

class NPCEat : public UpdateFromEx {
public:
    static void Describe(engine::Schema<NPCEat>& s);
    static constexpr float kReach = 5;

    engine::Ref<Feed> target;
    engine::Vector3 initailScale;
    engine::Vector3 initialPosition;
    engine::Vector3 initialJawRot;
    engine::Ref<engine::Transform> jaw;  // optional
    engine::Vector3 JawOpenMouse;
    engine::Ref<NPCRoot> nPCRoot;
    bool eating = false;

    void Eat(Feed* feed);

    void Start() override;
    void UpdateMe() override;
};
