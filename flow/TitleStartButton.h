// The title scene's start control until the title panel exists: the "Jump" button (space, the
// pad's bottom face button, a touch on the virtual pad) or Submit (Enter) starts the game in
// the city through the loading scene.
#pragma once

#include "engine/core/Component.h"

class TitleStartButton : public engine::Component {
public:
    void Update() override;
    void StartGame();  // authored: the START button
};
