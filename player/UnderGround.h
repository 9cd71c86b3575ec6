// UnderGround: an object that follows the deer over the ground plane: every frame it takes the
// deer's x and z and keeps its own height.
#pragma once

#include "framework/UpdateFromEx.h"

class UnderGround : public UpdateFromExSerialized {
public:
    static void Describe(engine::Schema<UnderGround>& s) { UpdateFromEx::Describe(s); }
    void UpdateMe() override;
};
