/*
 * Plays effects through one private routine: the overloads differ just in the rotation pointer
 * they pass to Play, where null means the template's own. Play first trims the manager's children,
 * then looks up the row and starts its particles and its sound independently, so a row may have
 * either one alone. The child list is the sole record of live copies, so anything else parented to
 * this object counts towards the limit.
 */
#include "world/EffectManager.h"

#include "audio/SoundManager.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"
#include "engine/data/Resources.h"
#include "engine/data/SceneBuilder.h"
#include "engine/fx/ParticleSystem.h"
#include "framework/DataAssetManager.h"

void EffectManager::Describe(engine::Schema<EffectManager>& s) {
    s.Field("maxEfxCount", &EffectManager::maxEfxCount);
}

const Effect* EffectManager::Row(EffectType type) {
    const EffectDataScriptable* data = DataAssetManager::EffectData();
    // A negative kind turns into a huge index here; the sign and size tests below reject it before
    // the list is read.
    const auto i = static_cast<size_t>(type);
    if (!data || static_cast<int>(type) < 0 || i >= data->EffectList.size()) return nullptr;
    return &data->EffectList[i];
}

void EffectManager::EffectPlay(EffectType type, engine::Vector3 point) {
    const engine::Quaternion none = engine::Quaternion::Identity();
    Play(type, point, &none);
}

void EffectManager::EffectPlay(EffectType type, engine::Vector3 point, bool) {
    Play(type, point, nullptr);
}

void EffectManager::EffectPlay(EffectType type, engine::Vector3 point, engine::Quaternion rotation) {
    Play(type, point, &rotation);
}

void EffectManager::Play(EffectType type, engine::Vector3 point, const engine::Quaternion* rotation) {
    const auto& copies = owner()->children();
    // Counted before the new copy joins: with a limit of 20, a play that finds 20 children removes
    // none and leaves 21.
    if (static_cast<int>(copies.size()) > maxEfxCount) engine::Destroy(copies.front().get());
    const Effect* row = Row(type);
    if (!row) {
        engine::Log::Warning(
            "[EffectManager] no effect row for the kind " + std::to_string(static_cast<int>(type)), this);
        return;
    }
    if (!row->ParticleObject.empty()) {
        if (const engine::Template* t = engine::Resources::LoadTemplate("Prefabs/" + row->ParticleObject)) {
            if (engine::SceneObject* copy = engine::Instantiate(*t)) {
                engine::Transform* ct = copy->transform();
                // The world pose is set first and kept through the parenting, so the manager's own
                // transform doesn't shift the effect.
                ct->SetPositionAndRotation(point, rotation ? *rotation : ct->rotation());
                ct->SetParent(transform(), true);
                if (auto* ps = copy->GetComponent<engine::ParticleSystem>()) ps->Emit(1);
            }
        }
    }
    if (!row->SoundEffect.empty())
        SoundManager::PlaySound_PitchRandom(engine::AudioClip::Load(row->SoundEffect), 10, point);
}
