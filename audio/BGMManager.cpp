/*
 * Chooses music and puts it on one shared audio source. The level, scene and boss entry points
 * turn a path from the effect data into a clip and hand it to PlayBGM(clip), which swaps the track
 * and then settles the volume. ChangeBGMVolume decides by the clip now on the source, so a new
 * clip has to be set before the volume is asked for. BGM_Normal carries the calm track between
 * calls: InitBGM_Normal and PlayJuke fill it, and level E plays whatever it holds.
 */
#include "audio/BGMManager.h"

#include "audio/SoundManager.h"
#include "engine/core/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/tween/AudioTweens.h"
#include "flow/EraManager.h"
#include "flow/ThrillManager.h"
#include "framework/DataAssetManager.h"
#include "population/BossHPManager.h"
#include "population/EnemyManager.h"

void BGMManager::Describe(engine::Schema<BGMManager>& s) {
    s.Field("fadeTime", &BGMManager::fadeTime);
    s.Field("BGM_Normal", &BGMManager::BGM_Normal);
}

// The cached reference is static, so it is not tied to one manager: whenever it tests empty, the
// source is looked up again. The volume is read only at that moment, so later fades on the cached
// source do not overwrite audioVolumeOriginal.
engine::AudioSource* BGMManager::BGMAudioSource() {
    if (!_audioSource) {
        BGMManager* m = Instance();
        engine::AudioSource* source = m ? m->GetComponent<engine::AudioSource>() : nullptr;
        if (!source) return nullptr;
        _audioSource = source;
        audioVolumeOriginal = source->volume();
    }
    return _audioSource.Get();
}

// Inside the class, BGM names this method, so the type has to be written ::BGM.
const ::BGM* BGMManager::BGM() {
    const EffectDataScriptable* data = DataAssetManager::EffectData();
    return data ? &data->BGM : nullptr;
}

engine::AudioClipPtr BGMManager::Track(const std::string& path) {
    return path.empty() ? nullptr : engine::AudioClip::Load(path);
}

// Only loads the track; it is heard once PlayBGM runs. Without a manager or effect data,
// BGM_Normal keeps its old value.
void BGMManager::InitBGM_Normal() {
    BGMManager* m = Instance();
    const ::BGM* set = BGM();
    if (!m || !set) return;
    m->BGM_Normal = Track(EraManager::CurrentEra() == EraType::Future ? set->BGM_Future : set->BGM_E);
}

void BGMManager::PlayBGM(const engine::AudioClipPtr& clip) {
    BGMManager* m = Instance();
    engine::AudioSource* source = BGMAudioSource();
    if (!m || !source) return;
    // Asking again for the clip that is playing changes nothing: no restart, no event, no volume
    // change. The test compares clip pointers, so it relies on Load giving the same clip for the
    // same path.
    if (source->clip() == clip && source->isPlaying()) return;
    m->BGMChanged();
    source->SetClip(clip);
    // Must come after SetClip, since IsOriginalVolume looks at the clip on the source. With an
    // authored volume of 1 and the source at 0.03, a boss track jumps to 1 at once, while a
    // level-C track climbs there over fadeTime.
    m->ChangeBGMVolume_Original();
    source->SetTime(0);
    // A null clip still raises BGMChanged and clears the source, which is then left stopped.
    if (clip) source->Play();
}

void BGMManager::PlayBGM(DisasterLevel level) {
    BGMManager* m = Instance();
    const ::BGM* set = BGM();
    if (!m || !set) return;
    switch (level) {
        // Level E uses the stored clip instead of a path from the set, so a juke track put there
        // by PlayJuke is what comes back when the level falls to E.
        case DisasterLevel::E: PlayBGM(m->BGM_Normal); break;
        case DisasterLevel::D: PlayBGM(Track(set->BGM_D)); break;
        case DisasterLevel::C: PlayBGM(Track(set->BGM_C)); break;
        case DisasterLevel::B: PlayBGM(Track(set->BGM_B)); break;
        case DisasterLevel::A: PlayBGM(Track(set->BGM_A)); break;
        default: break;  // S has no track of its own: the previous one goes on
    }
}

namespace {
// Takes a pointer to member, not a path, so the set is read only after it is known to exist.
template <class Member>
void PlayFromSet(Member member) {
    if (!BGMManager::Instance()) return;
    if (const ::BGM* set = BGMManager::BGM()) BGMManager::PlayBGM(BGMManager::Track(set->*member));
}
}  // namespace

void BGMManager::PlayBGM_WARP() { PlayFromSet(&::BGM::BGM_WARP); }
void BGMManager::PlayBGM_Title() { PlayFromSet(&::BGM::BGM_Title); }
void BGMManager::PlayBGM_KOALA() { PlayFromSet(&::BGM::BGM_KOALA); }
void BGMManager::PlayBGM_BossDog() { PlayFromSet(&::BGM::BGM_BossDog); }
void BGMManager::PlayBGM_BossDeer() { PlayFromSet(&::BGM::BGM_BossDeer); }

void BGMManager::PlayBGM_Credits() {
    engine::AudioSource* source = BGMAudioSource();
    // Music that has been faded right down to 0 is left alone. A scene name not matched below also
    // leaves the current track running.
    if (!source || source->volume() == 0) return;
    engine::Scene* scene = engine::SceneManager::GetActiveScene();
    if (!scene) return;
    const std::string& name = scene->name();
    if (name == "Hospital") {
        PlayJuke();
    } else if (name == "Credits") {
        PlayBGM_BossDeer();
    } else if (name == "City Future BossDeer 2") {
        PlayFromSet(&::BGM::BGM_Suspence);
    }
}

void BGMManager::PlayJuke() {
    BGMManager* m = Instance();
    const ::BGM* set = BGM();
    if (!m || !set) return;
    // Storing the juke track as BGM_Normal makes it the level-E track and gives it the authored
    // volume, until InitBGM_Normal replaces it.
    m->BGM_Normal = Track(set->BGM_Juke);
    PlayBGM(m->BGM_Normal);
}

void BGMManager::StopJuke() {
    BGMManager* m = Instance();
    if (!m) return;
    InitBGM_Normal();
    PlayBGM(m->BGM_Normal);
}

void BGMManager::PlayBGM_KOALA_DIED() {
    engine::AudioSource* source = BGMAudioSource();
    EnemyManager* enemies = EnemyManager::Instance();
    const ::BGM* set = BGM();
    // Acts only while the koala track is on the source. The check for an empty clip is needed
    // because Track gives null for an unset path, and two nulls would compare equal.
    if (!source || !enemies || !set || !source->clip() || source->clip() != Track(set->BGM_KOALA)) return;
    BossHPManager::HideHealthBar();
    PlayBGM(enemies->EnemyCount <= 0 ? DisasterLevel::E : ThrillManager::CurrentLevel());
}

void BGMManager::PlayInDead() {
    engine::AudioSource* source = BGMAudioSource();
    if (!source) return;
    // Clears the clip directly, so BGMChanged is not raised and the volume is not touched.
    source->SetClip(nullptr);
    SoundManager::PlaySound(1);
}

void BGMManager::StopBGM() {
    if (engine::AudioSource* source = BGMAudioSource()) source->Pause();
}

void BGMManager::ResumeBGM() {
    engine::AudioSource* source = BGMAudioSource();
    if (source && !source->isPlaying()) source->UnPause();
}

bool BGMManager::IsOriginalVolume() const {
    engine::AudioSource* source = BGMAudioSource();
    // An empty source must be ruled out first: BGM_Normal can be null too, and would match it.
    if (!source || !source->clip()) return false;
    const engine::AudioClipPtr& clip = source->clip();
    if (clip == BGM_Normal) return true;
    const ::BGM* set = BGM();
    return set && (clip == Track(set->BGM_KOALA) || clip == Track(set->BGM_BossDog) ||
                   clip == Track(set->BGM_BossDeer));
}

void BGMManager::ChangeBGMVolume(float volume) {
    engine::AudioSource* source = BGMAudioSource();
    if (!source) return;
    // A new request replaces a fade still running, so it cannot pull the volume away later.
    engine::Tweens::Kill(source);
    // The requested volume is ignored for these tracks: asking for 0.03 during the koala track
    // still gives audioVolumeOriginal.
    if (IsOriginalVolume()) {
        source->SetVolume(audioVolumeOriginal);
        return;
    }
    engine::DoFade(source, volume, fadeTime);
}

void BGMManager::ChangeBGMVolume_Original() { ChangeBGMVolume(audioVolumeOriginal); }
void BGMManager::ChangeBGMVolume_Silent() { ChangeBGMVolume(audioVolumeSilent); }

// Bypasses ChangeBGMVolume, which would hold calm and boss tracks at their authored volume, so
// these fade out as well. A later volume request kills this fade.
void BGMManager::ChangeBGMVolume_Zero() {
    engine::AudioSource* source = BGMAudioSource();
    if (!source) return;
    engine::Tweens::Kill(source);
    // The credits end with the game possibly paused: the fade runs in real time.
    engine::DoFade(source, 0, 3).SetUpdate(true);
}
