// Turns an emotion icon (a flat quad) to face the main camera after everything has moved.
#pragma once

#include "engine/core/Component.h"

class EmotionIcon : public engine::Component {
public:
    void LateUpdate() override;
};
