/*
 * Plays effects by turning an id into a clip and sending it to one of two shared sources, and
 * keeps the mixer and the listener at the right level. VolumeChange remembers the "SE" level in
 * Volume, and Update switches the group between that level and silence as the time scale changes.
 * Scene changes use the listener instead: SceneLoadStart mutes it, and the callback subscribed in
 * OnEnable turns it up again.
 */
#include "audio/SoundManager.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioListener.h"
#include "engine/core/Log.h"
#include "engine/time/Time.h"
#include "framework/DataAssetManager.h"

namespace {
constexpr float kSilentDb = -80.0f;
// On the -20 to 0 dB scale of VolumeChange, this cuts in below a volume of 0.1.
constexpr float kAudibleFloorDb = -18.0f;  // quieter than this is heard as silence
}  // namespace

void SoundManager::Describe(engine::Schema<SoundManager>& s) {
    s.Field("audioMixer", &SoundManager::audioMixer);
    s.Field("audioMixer_SE", &SoundManager::audioMixer_SE);
    s.Field("Volume", &SoundManager::Volume);
    s.Field("pool_OneShot", &SoundManager::pool_OneShot);
    s.Field("pool_OneShot_Soft", &SoundManager::pool_OneShot_Soft);
    s.Field("lastTimeScale", &SoundManager::lastTimeScale);
}

// Missing effect data, a bad id and an empty path all give null, which OneShot ignores, so the
// play methods need no check of their own.
engine::AudioClipPtr SoundManager::SoundClip(int index) {
    const EffectDataScriptable* data = DataAssetManager::EffectData();
    // The id comes from callers and authored data: a negative one is refused like one past the end.
    if (!data || index < 0 || static_cast<size_t>(index) >= data->SFXList.size()) return nullptr;
    const std::string& path = data->SFXList[static_cast<size_t>(index)];
    return path.empty() ? nullptr : engine::AudioClip::Load(path);
}

// Every play method ends here, so an unset source or a missing clip is dropped in one place.
void SoundManager::OneShot(engine::AudioSource* source, const engine::AudioClipPtr& clip) {
    if (source && clip) source->PlayOneShot(clip);
}

void SoundManager::PlaySound(int index, float, engine::Vector3) {
    SoundManager* m = Instance();
    if (!m) return;
    OneShot(m->pool_OneShot.Get(), SoundClip(index));
}

void SoundManager::PlaySound(const engine::AudioClipPtr& clip, float, engine::Vector3) {
    if (SoundManager* m = Instance()) OneShot(m->pool_OneShot.Get(), clip);
}

void SoundManager::PlaySound_Soft(int index, float, engine::Vector3) {
    SoundManager* m = Instance();
    if (!m) return;
    OneShot(m->pool_OneShot_Soft.Get(), SoundClip(index));
}

void SoundManager::PlaySound_Soft(const engine::AudioClipPtr& clip, float, engine::Vector3) {
    if (SoundManager* m = Instance()) OneShot(m->pool_OneShot_Soft.Get(), clip);
}

// The random pitch would need a source per effect; on the shared sources they play as is.
void SoundManager::PlaySound_PitchRandom(int index, float, engine::Vector3 pos) { PlaySound(index, 1, pos); }
// The second argument is a random percentage, not a pitch, so it is dropped and a pitch of 1 is
// passed on.
void SoundManager::PlaySound_PitchRandom(const engine::AudioClipPtr& clip, float, engine::Vector3 pos) {
    PlaySound(clip, 1, pos);
}
void SoundManager::PlaySound_PitchRandom_Soft(int index, float, engine::Vector3 pos) {
    PlaySound_Soft(index, 1, pos);
}
void SoundManager::PlaySound_PitchRandom_Soft(const engine::AudioClipPtr& clip, float, engine::Vector3 pos) {
    PlaySound_Soft(clip, 1, pos);
}

void SoundManager::PlaySound_OneShot(const engine::AudioClipPtr& clip) { PlaySound(clip); }
void SoundManager::PlaySound_OneShot_Soft(const engine::AudioClipPtr& clip) { PlaySound_Soft(clip); }

void SoundManager::VolumeChange(const std::string& soundName, float volume) {
    SoundManager* m = Instance();
    if (!m) return;
    // Has to come before the clamp, which would let NaN through. Infinity becomes 0 here as well,
    // not 1.
    if (!std::isfinite(volume)) volume = 0;
    volume = std::clamp(volume, 0.0f, 1.0f);
    // A volume of 0.5 gives -20 + 20 * 0.5 = -10 dB. A volume of 0.05 gives -19 dB, which is under
    // the floor and becomes -80.
    float level = Volume_MIN + (Volume_MAX - Volume_MIN) * volume;
    if (level < kAudibleFloorDb) level = kSilentDb;
    if (m->audioMixer) m->audioMixer->SetFloat(soundName, level);
    // Only "SE" is remembered, because it is the one group that Update mutes and restores. The
    // level is kept even when there is no mixer.
    if (soundName == "SE") m->Volume = level;
}

void SoundManager::SetAudioMixer(engine::AudioSource* source) {
    SoundManager* m = Instance();
    if (m && source) source->SetOutputAudioMixerGroup(m->audioMixer_SE);
}

void SoundManager::SceneLoadStart() {
    engine::Log::Print("SceneLoadStart");
    // Needs no manager, but the matching SetVolume(1) is in OnSceneLoaded, so a manager has to be
    // enabled when the single scene finishes loading.
    engine::AudioListener::SetVolume(0);
}

void SoundManager::OnEnable() {
    // The callback holds a Ref instead of a bare this, so a call that comes after the manager is
    // gone does nothing.
    sceneLoadedToken_ = engine::SceneManager::AddSceneLoaded(
        [ref = engine::Ref<SoundManager>(this)](engine::Scene& scene, engine::LoadSceneMode mode) {
            if (SoundManager* m = ref.Get()) m->OnSceneLoaded(scene, mode);
        });
}

void SoundManager::OnDisable() {
    // A token of -1 means not subscribed. Resetting it keeps a second OnDisable from removing the
    // same token again.
    if (sceneLoadedToken_ >= 0) engine::SceneManager::RemoveSceneLoaded(sceneLoadedToken_);
    sceneLoadedToken_ = -1;
}

void SoundManager::OnSceneLoaded(engine::Scene&, engine::LoadSceneMode mode) {
    engine::Log::Print("SceneLoaded", this);
    // The loading scene comes in additively while the change is still under way: stay silent.
    if (mode == engine::LoadSceneMode::Additive) {
        engine::Log::Print("SceneLoaded Additive", this);
        return;
    }
    engine::Log::Print("SceneLoaded Single", this);
    engine::AudioListener::SetVolume(1);
    // Sounds only the old scene held are let go once per scene change.
    engine::AudioClip::UnloadUnused();
}

void SoundManager::Update() {
    float scale = engine::Time::timeScale();
    // The mixer is written only when the scale changes. Going from 1 to 0 writes -80 dB, and going
    // from 0 to 0.5 writes Volume, since any scale other than 0 counts as running.
    if (scale == lastTimeScale) return;
    lastTimeScale = scale;
    if (audioMixer) audioMixer->SetFloat("SE", scale == 0 ? kSilentDb : Volume);
}
