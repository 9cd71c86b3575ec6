// The camera kit's Host step: after LateUpdate, before rendering, every live CameraBrain
// moves its virtual cameras and drives its camera, so the rig's late moves show this frame.
#pragma once

#include <vector>

#include "engine/core/HostModule.h"
#include "engine/core/Ref.h"

namespace engine {

class CameraBrain;

class CameraKitModule final : public HostModule {
public:
    const char* Name() const override { return "camera kit"; }
    void Render() override;

private:
    std::vector<Ref<CameraBrain>> brains_;  // this frame's, kept for its capacity
};

}  // namespace engine
