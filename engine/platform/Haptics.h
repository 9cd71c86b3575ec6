// Haptics: the phone's light and medium impacts. On this platform they become short pad
// rumbles when a pad is connected; otherwise they do nothing.
#pragma once

namespace engine {

class Haptics {
public:
    static constexpr float kLightStrength = 0.3f, kLightSeconds = 0.06f;
    static constexpr float kMediumStrength = 0.6f, kMediumSeconds = 0.1f;
    static void LightImpact();
    static void MediumImpact();
};

}  // namespace engine
