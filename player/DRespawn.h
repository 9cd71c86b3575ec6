// DRespawn: a debug key. Right Shift puts the object back where it started, at rest.
// DModeChange: an empty per-frame component kept for scene data.
#pragma once

#include "engine/core/Math.h"
#include "framework/UpdateFromEx.h"

class DRespawn : public UpdateFromEx {
public:
    engine::Vector3 initialPosition;
    void Start() override;
    void UpdateMe() override;
};

class DModeChange : public UpdateFromEx {};
