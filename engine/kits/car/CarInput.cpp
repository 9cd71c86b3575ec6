/*
 * Keeps the last fed stick, stamped with its frame number, in the current Context and hands it
 * back while the stamp is fresh.
 */
#include "engine/kits/car/CarInput.h"

#include <algorithm>

#include "engine/core/Context.h"
#include "engine/time/Time.h"

namespace engine {

namespace {
struct CarInputState {
    Vector2 stick;
    uint64_t frame = 0;
    bool fed = false;
};
CarInputState& S() {
    return Context::Current().Get<CarInputState>();
}
}  // namespace

void CarInput::SetLeftStick(Vector2 stick) {
    CarInputState& s = S();
    s.stick = {std::clamp(stick.x, -1.0f, 1.0f), std::clamp(stick.y, -1.0f, 1.0f)};
    s.frame = Time::frameCount();
    s.fed = true;
}

Vector2 CarInput::LeftStick() {
    const CarInputState& s = S();
    // Fed on frame 10, the stick still reads on 11 and is centred from 12.
    if (!s.fed || Time::frameCount() > s.frame + 1) return {};
    return s.stick;
}

}  // namespace engine
