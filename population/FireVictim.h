// A resident trapped in a burning building, beside its NPCRoot. Once its building burns it
// suffers every 3 s (its kind's popularity +10 and 10 damage) until it dies or is rescued; it
// counts as rescued once its head is more than 10 from where it started, and then shows Love
// up to ten times, 5 s apart, while it lives.
#pragma once

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/time/Routine.h"
#include "framework/Enums.h"
#include "framework/UpdateFromEx.h"

class NPCRoot;

class FireVictim : public UpdateFromEx {
public:
    static void Describe(engine::Schema<FireVictim>& s);
    static constexpr float kRescueDistance = 10;
    static constexpr float kTickSeconds = 3;

    NPCType npcType = NPCType::Human;  // not read
    bool isRescued = false;
    engine::Ref<NPCRoot> nPCRoot;
    engine::Vector3 initialPosition;

    void StartFire();

    void Start() override;
    void UpdateMe() override;

private:
    engine::Routine Burning();
    engine::Routine Gratitude();
};
