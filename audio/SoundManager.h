// Sound effects and the mixer's group volumes. For now only the volume path: linear settings
// become mixer levels in decibels. Without a sound manager in the scenes nothing happens.
#pragma once

#include <string>

#include "engine/audio/AudioMixer.h"
#include "framework/SingletonComponent.h"

class SoundManager : public SingletonComponent<SoundManager> {
public:
    static void Describe(engine::Schema<SoundManager>& s);

    // Linear 0..1 to the mixer group `soundName`: -20 dB at 0, 0 dB at 1, silence below -18 dB.
    // The input comes from the save file, so it is clamped to 0..1 first.
    static void VolumeChange(const std::string& soundName, float volume);

    engine::AudioMixerPtr audioMixer;  // its exposed parameters are the group names, in dB
    float Volume = 1;                  // the last level in dB set on "SE", restored when the game resumes
};
