/*
 * Passes each impact straight to Input as one rumble request, keeping no state here.
 */
#include "engine/platform/Haptics.h"

#include "engine/input/Input.h"

namespace engine {

void Haptics::LightImpact() {
    if (Input::padCount() > 0) Input::SetPadRumble(-1, kLightStrength, kLightStrength, kLightSeconds);
}

void Haptics::MediumImpact() {
    // Twice the light impact's strength, 0.6 against 0.3, and longer.
    if (Input::padCount() > 0) Input::SetPadRumble(-1, kMediumStrength, kMediumStrength, kMediumSeconds);
}

}  // namespace engine
