// Scene changes made by the game's logic: quiet the current scene, hand the target's name to
// the loading scene through the preference store and open the loading scene on top of it.
// The component form serves authored buttons and events.
#pragma once

#include <string>

#include "engine/core/Component.h"

class SceneChanger : public engine::Component {
public:
    static void Load(const std::string& sceneName);
    static void Reload();  // the active scene again

    void Load_ForEvent(const std::string& sceneName);  // authored
    void Reload_ForEvent();                            // authored
};
