// The dog boss's gate in the normal city, with the dog seated at it (shown once level A has
// been reached; the cut-scene manager hides it while the level-A police arrive). The deer
// walking in after level A starts the fight once: the dog-boss cut-scene, level A without its
// follow-ups, the seated dog gone. Before level A it shows the dog zone's caution for 2 s.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/data/Schema.h"

class BossDogGate : public engine::Component {
public:
    static void Describe(engine::Schema<BossDogGate>& s);

    static constexpr float kCautionTime = 2;  // scaled seconds

    bool active = true;
    engine::Ref<engine::SceneObject> Dog_Sit;  // the seated dog

    virtual void DogSetActive(bool active);

    void Start() override;
    void OnTriggerEnter(engine::Collider& other) override;
};
