// The camera kit's Host step: after LateUpdate, before rendering, every live CameraBrain
// moves its virtual cameras and drives its camera, so the rig's late moves show this frame.
#pragma once

#include "engine/core/HostModule.h"

namespace engine {

class CameraKitModule final : public HostModule {
public:
    const char* Name() const override { return "camera kit"; }
    void Render() override;
};

}  // namespace engine
