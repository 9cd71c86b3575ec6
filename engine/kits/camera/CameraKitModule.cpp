#include "engine/kits/camera/CameraKitModule.h"

#include <vector>

#include "engine/core/Ref.h"
#include "engine/kits/camera/VirtualCamera.h"

namespace engine {

void CameraKitModule::Render() {
    // A copy: a brain's camera work never adds brains, but stay safe if one is disabled.
    std::vector<Ref<CameraBrain>>& brains = brains_;
    brains.clear();
    for (CameraBrain* b : CameraBrain::Live()) brains.emplace_back(b);
    for (auto& b : brains)
        if (b) b->Drive();
}

}  // namespace engine
