// A resident trapped in a burning building. Only what the building calls so far: the start of
// its burning. Its suffering, rescue and gratitude come with the residents.
#pragma once

#include "framework/UpdateFromEx.h"

class FireVictim : public UpdateFromEx {
public:
    static void Describe(engine::Schema<FireVictim>& s) { UpdateFromEx::Describe(s); }

    // Manager missing: nothing burns the resident yet.
    void StartFire() {}
};
