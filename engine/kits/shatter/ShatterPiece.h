// One fragment of a shattered object: it lives for its lifetime, shrinks to nothing over its
// fade time and then destroys itself.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class ShatterPiece : public Component {
public:
    float lifetime = 3;
    float fadeTime = 1;
    float age = 0;
    Vector3 fullScale{1, 1, 1};

    void Update() override;
};

}  // namespace engine
