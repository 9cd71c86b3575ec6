/*
 * DogArm runs an endless routine from Start that picks arms, barks and waits, while DogSounds
 * plays one voice by index when asked.
 */
#include "population/DogProps.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"

void DogArm::Describe(engine::Schema<DogArm>& s) {
    s.Field("Wan", &DogArm::Wan);
    s.Field("Arms", &DogArm::Arms);
    s.Field("interval", &DogArm::interval);
    s.Field("pCount", &DogArm::pCount);
}

void DogArm::Start() {
    StartRoutine(Punch());
}

engine::Routine DogArm::Punch() {
    for (;;) {
        // From the 101st round on, each round waits one extra frame before the arms change.
        if (++pCount > 100) co_await engine::NextFrame{};
        if (!Arms.empty()) {
            const int n = static_cast<int>(Arms.size());
            // The draws are independent, so a and b can be equal, and then a single arm shows.
            const int a = engine::Random::Range(0, n), b = engine::Random::Range(0, n);
            // Hiding the whole list first clears the pair left from the round before.
            for (auto& arm : Arms)
                if (arm) arm->SetActive(false);
            if (Arms[a]) Arms[a]->SetActive(true);
            if (Arms[b]) Arms[b]->SetActive(true);
        }
        if (engine::AudioSource* bark = Wan.Get()) bark->Play();
        co_await engine::WaitForSeconds{interval};
    }
}

void DogSounds::Describe(engine::Schema<DogSounds>& s) {
    s.Field("DogVoices", &DogSounds::DogVoices);
    s.Field("audioSource", &DogSounds::audioSource);
}

void DogSounds::DogVoicePlay(int index) {
    if (index < 0 || index >= static_cast<int>(DogVoices.size())) {
        engine::Log::Error("DogVoicePlay: no voice " + std::to_string(index), this);  // a set-up error
        return;
    }
    // The index is known to be in range here.
    if (engine::AudioSource* s = audioSource.Get()) s->PlayOneShot(engine::AudioClip::Load(DogVoices[index]));
}
