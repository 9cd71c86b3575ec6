// DHead: puts the deer's puppet into its kinematic mode when the scene starts, so the ragdoll
// bodies ride on the animation until the deer first goes limp. Runs in bucket 2.
#pragma once

#include "engine/core/Ref.h"
#include "framework/UpdateFromEx.h"

namespace engine {
class PuppetMaster;
}

class DHead : public UpdateFromEx {
public:
    static void Describe(engine::Schema<DHead>& s) { UpdateFromEx::Describe(s); }

    engine::Ref<engine::PuppetMaster> puppet;  // the hub's

    void Awake() override { UpdateOrder(2); }
    void Start() override;
};
