// The root of a city resident on its ragdoll body. Only what fire calls so far: its damage.
// The residents themselves (life, knocks, death) are still to come.
#pragma once

#include "framework/UpdateFromEx.h"

class NPCRoot : public UpdateFromEx {
public:
    // Takes damage (negative heals). Manager missing: no life to take yet.
    void Damage(float /*damage*/) {}
};
