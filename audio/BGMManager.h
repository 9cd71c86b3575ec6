// The music: one source on the manager's object, the track chosen by disaster level, era,
// scene and boss from the music set of the effect data. Every static call does nothing when
// the scene has no music manager. PlayBGM(clip) is the one place the track changes; it
// restarts from 0 unless that clip is already playing, and raises BGMChanged first.
//
// Volume: the calm and boss tracks (the level-E track, koala, dog and deer bosses) always play
// at the source's authored volume; the others fade to a requested volume over fadeTime.
#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "framework/DataAssets.h"
#include "framework/Enums.h"
#include "framework/SingletonComponent.h"

class BGMManager : public SingletonComponent<BGMManager> {
public:
    static void Describe(engine::Schema<BGMManager>& s);

    static constexpr float audioVolumeSilent = 0.03f;
    static inline float audioVolumeOriginal = 1;  // the source's volume as authored

    float fadeTime = 1;                   // seconds of a volume fade
    engine::Event<> BGMChanged;           // raised before every track change
    engine::AudioClipPtr BGM_Normal;      // this scene's level-E track

    // The manager's own source, found on first use; its volume then is the authored one.
    static engine::AudioSource* BGMAudioSource();
    // The music set; null without effect data.
    static const ::BGM* BGM();
    // A track of the music set by its path (null when unset).
    static engine::AudioClipPtr Track(const std::string& path);

    static void InitBGM_Normal();
    static void PlayBGM(const engine::AudioClipPtr& clip);
    static void PlayBGM(DisasterLevel level);
    static void PlayBGM_WARP();
    static void PlayBGM_Title();
    static void PlayBGM_KOALA();
    static void PlayBGM_BossDog();
    static void PlayBGM_BossDeer();
    static void PlayBGM_Credits();
    static void PlayJuke();
    static void StopJuke();
    static void PlayBGM_KOALA_DIED();
    static void PlayInDead();
    static void StopBGM();
    static void ResumeBGM();
    static void ChangeBGMVolume_Zero();

    void ChangeBGMVolume(float volume);
    void ChangeBGMVolume_Original();
    void ChangeBGMVolume_Silent();
    bool IsOriginalVolume() const;

private:
    static inline engine::Ref<engine::AudioSource> _audioSource;
};
