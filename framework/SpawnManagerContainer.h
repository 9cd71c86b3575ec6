// Carries the start-up hook that creates the manager container; never placed in a scene.
#pragma once

#include "engine/core/Component.h"

class SpawnManagerContainer : public engine::Component {
public:
    static constexpr const char* kTemplatePath = "Prefabs/ManagerContainer (DontDestroy)";
    // Run once per application start, before the first scene loads.
    static void Init();
};
