// AudioListener: the ears of the scene, on the camera's object. Sound is heard from the
// first enabled listener, at its object's position and orientation each frame (no listener:
// from the world origin). The global listener volume scales everything that plays.
#pragma once

#include "engine/core/Component.h"
#include "engine/data/Schema.h"

namespace engine {

class AudioListener : public Component {
public:
    static void Describe(Schema<AudioListener>&) {}
    ~AudioListener() override;

    // Master volume of everything heard, 0 to 1; back to 1 whenever a Host starts.
    static float volume();
    static void SetVolume(float value);

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
