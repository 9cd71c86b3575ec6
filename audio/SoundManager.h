// Sound effects by id, the mixer's group volumes, and the silences of pause and scene change.
//
// Every effect is a one-shot on one of two shared sources (normal and soft), so no source is
// made per effect and overlapping effects mix on the same source. The id indexes the sound
// list of the effect data; an id outside the list, a missing clip or a missing manager plays
// nothing. The pitch and position arguments are accepted for the callers' sake and not used:
// every effect plays at its shared source's own pitch and place.
//
// While the time scale is 0 the "SE" group is silent (music and cut-scene sound go on). From a
// scene-change request until the next single scene has loaded the whole listener is silent.
#pragma once

#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/scene/SceneManager.h"
#include "framework/SingletonComponent.h"

class SoundManager : public SingletonComponent<SoundManager> {
public:
    static void Describe(engine::Schema<SoundManager>& s);

    static constexpr float Volume_MIN = -20;  // dB at volume 0
    static constexpr float Volume_MAX = 0;    // dB at volume 1

    static void PlaySound(int index, float pitch = 1, engine::Vector3 pos = {});
    static void PlaySound(const engine::AudioClipPtr& clip, float pitch = 1, engine::Vector3 pos = {});
    static void PlaySound_Soft(int index, float pitch = 1, engine::Vector3 pos = {});
    static void PlaySound_Soft(const engine::AudioClipPtr& clip, float pitch = 1, engine::Vector3 pos = {});
    static void PlaySound_PitchRandom(int index, float randomPercent = 0, engine::Vector3 pos = {});
    static void PlaySound_PitchRandom(const engine::AudioClipPtr& clip, float randomPercent = 0,
                                      engine::Vector3 pos = {});
    static void PlaySound_PitchRandom_Soft(int index, float randomPercent = 0, engine::Vector3 pos = {});
    static void PlaySound_PitchRandom_Soft(const engine::AudioClipPtr& clip, float randomPercent = 0,
                                           engine::Vector3 pos = {});
    static void PlaySound_OneShot(const engine::AudioClipPtr& clip);
    static void PlaySound_OneShot_Soft(const engine::AudioClipPtr& clip);

    // Linear 0..1 to the mixer group `soundName`: -20 dB at 0, 0 dB at 1, silence below -18 dB.
    // The input comes from the save file, so it is clamped to 0..1 first.
    static void VolumeChange(const std::string& soundName, float volume);

    // Routes a source that plays sound effects to the "SE" group (when there is a manager).
    static void SetAudioMixer(engine::AudioSource* source);

    // A scene change was asked for: the listener is silent until the next single scene loads.
    static void SceneLoadStart();

    // The clip of sound id `index`; null when the id is outside the list or names no clip.
    static engine::AudioClipPtr SoundClip(int index);

    engine::AudioMixerPtr audioMixer;         // its exposed parameters are the group names, in dB
    engine::AudioMixerGroupPtr audioMixer_SE; // output group of effect sources made elsewhere
    float Volume = 1;                         // the last level in dB set on "SE", restored when the game resumes
    engine::Ref<engine::AudioSource> pool_OneShot;       // normal one-shots
    engine::Ref<engine::AudioSource> pool_OneShot_Soft;  // soft one-shots (authored quieter)
    float lastTimeScale = 1;                  // the time scale seen in the previous frame

    void OnEnable() override;
    void OnDisable() override;
    // The host's per-frame hook, not the update loop: it must also run while the game is paused.
    void Update() override;

private:
    static void OneShot(engine::AudioSource* source, const engine::AudioClipPtr& clip);
    void OnSceneLoaded(engine::Scene& scene, engine::LoadSceneMode mode);

    int sceneLoadedToken_ = -1;
};
