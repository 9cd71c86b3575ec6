// The driving kit's input manager: the game feeds it a left stick every frame it drives, and
// the car controllers read it. A stick not fed on this frame or the one before reads as centred,
// so a driver that stops feeding lets go of the wheel. Per host (a context block).
#pragma once

#include <cstdint>

#include "engine/core/Math.h"

namespace engine {

class CarInput {
public:
    static void SetLeftStick(Vector2 stick);  // each axis clamped to [-1, 1]
    static Vector2 LeftStick();
};

}  // namespace engine
