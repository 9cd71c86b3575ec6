// Two small dog props: arms that punch at random (two of the list shown at a time, with a
// bark, every `interval` seconds) and the dog's voice player.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/data/Schema.h"
#include "engine/time/Routine.h"

namespace engine {
class AudioSource;
}

class DogArm : public engine::Component {
public:
    static void Describe(engine::Schema<DogArm>& s);
    engine::Ref<engine::AudioSource> Wan;  // the bark
    std::vector<engine::Ref<engine::SceneObject>> Arms;
    float interval = 1;
    int pCount = 0;

    void Start() override;

private:
    engine::Routine Punch();
};

class DogSounds : public engine::Component {
public:
    static void Describe(engine::Schema<DogSounds>& s);
    std::vector<std::string> DogVoices;
    engine::Ref<engine::AudioSource> audioSource;

    void DogVoicePlay(int index);
};
