/*
 * Carries out the muscle sheep's attacks as separate steps that are called by the names registered
 * at the bottom. The two summons go through Summon, which applies the limit, and play sound and
 * effect whether or not anything was summoned. The homing attack takes two steps that share
 * SheepMissiles: _SheepMissileSpawn adds one sheep per call, and _SheepMissileGo launches those
 * still there and empties the list.
 */
#include "population/SheepMuscle.h"

#include "audio/SoundManager.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Methods.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/Schema.h"
#include "engine/fx/ParticleSystem.h"
#include "flow/SceneLoaders.h"
#include "framework/SpawnParentManager.h"
#include "population/EnemyManager.h"
#include "population/SheepMissile.h"
#include "world/EffectManager.h"

void SheepMuscle::Describe(engine::Schema<SheepMuscle>& s) {
    s.Field("sheepSpawnTransform", &SheepMuscle::sheepSpawnTransform);
    s.Field("spawnEnemyType", &SheepMuscle::spawnEnemyType);
    s.Field("Voices", &SheepMuscle::Voices);
    s.Field("sheepMissile", &SheepMuscle::sheepMissile);
    s.Field("SpawnPositions", &SheepMuscle::SpawnPositions);
    s.Field("explosion", &SheepMuscle::explosion);
    s.Field("explosionAudio", &SheepMuscle::explosionAudio);
    s.Field("voice", &SheepMuscle::voice);
    s.Field("currentSpawnIndex", &SheepMuscle::currentSpawnIndex);
}

namespace {
engine::Transform* EnemiesParent() {
    SpawnParentManager* p = SpawnParentManager::Instance();
    return p ? p->Enemies.Get() : nullptr;
}
}  // namespace

// Sheep are counted by EnemyManager's EnemyCount, other types by the children of the Enemies
// parent. That parent also receives the homing sheep, so those use up room for the other types. A
// missing manager or parent refuses the summon.
bool SheepMuscle::CanSummon(EnemyType type) {
    if (type == EnemyType::Sheep) {
        EnemyManager* waves = EnemyManager::Instance();
        return waves && waves->EnemyCount < kSummonLimit;
    }
    engine::Transform* enemies = EnemiesParent();
    return enemies && enemies->childCount() < kSummonLimit;
}

void SheepMuscle::Summon(int count) {
    EnemyManager* waves = EnemyManager::Instance();
    engine::Transform* at = sheepSpawnTransform ? sheepSpawnTransform.Get() : transform();
    // The limit is checked once for the whole batch, not per sheep: with EnemyCount at 49, a count
    // of 3 is passed on in full.
    if (waves && CanSummon(spawnEnemyType)) waves->EnemySpawn(*at, spawnEnemyType, count);
}

void SheepMuscle::SummonEffect() {
    engine::Transform* at = sheepSpawnTransform ? sheepSpawnTransform.Get() : transform();
    if (EffectManager* fx = EffectManager::Instance())
        fx->EffectPlay(EffectType::SheepSummon, at->position());
}

void SheepMuscle::_SheepSpawn() {
    SoundManager::PlaySound(kSummonSound, 1);
    Summon(1);
    SummonEffect();
}

void SheepMuscle::_SheepSpawn2() {
    SoundManager::PlaySound(kSummonSound, 1);
    AttackVoicePlay();
    Summon(spawnEnemyType == EnemyType::Sheep ? 3 : 1);
    SummonEffect();
}

void SheepMuscle::_SheepMissileSpawn() {
    if (SpawnPositions.empty()) {
        engine::Log::Print("SpawnPositionsない", this);
        return;
    }
    const int n = static_cast<int>(SpawnPositions.size());
    // Wraps any index into 0 to n - 1, even a negative one, for which % alone gives a negative
    // result: with 4 points, 5 gives 1 and -1 gives 3.
    engine::Transform* point = SpawnPositions[size_t(((currentSpawnIndex % n) + n) % n)].Get();
    // Advanced before the checks below, so an empty point or a failed load uses up its turn and
    // the next call moves on.
    ++currentSpawnIndex;
    if (!point) return;
    engine::SceneObject* o = Loader::LoadSceneObject(sheepMissile);
    if (!o) {
        engine::Log::Print(sheepMissile + "ない", this);
        return;
    }
    o->transform()->SetPositionAndRotation(point->position(), point->rotation());
    if (engine::Transform* enemies = EnemiesParent()) o->transform()->SetParent(enemies, true);
    if (SheepMissile* m = o->GetComponent<SheepMissile>()) SheepMissiles.emplace_back(m);
}

void SheepMuscle::_SheepMissileGo() {
    AttackVoicePlay();
    // A sheep laid out earlier may be gone by now, shot down for instance, so each reference is
    // tested before use.
    for (engine::Ref<SheepMissile>& m : SheepMissiles)
        if (m) m->IsActive = true;
    // Forgets the launched sheep, so the next launch touches only those laid out after this one.
    SheepMissiles.clear();
    SoundManager::PlaySound(kLaunchSound, 1);
}

void SheepMuscle::SheepExplosion() {
    AttackVoicePlay();
    if (explosion) explosion->Play();
    if (engine::AudioSource* a = explosionAudio.Get()) {
        a->SetPitch(engine::Random::Range(0.85f, 1.15f));
        a->Play();
    }
}

void SheepMuscle::AttackVoicePlay() {
    if (Voices.empty() || !voice) return;
    // The upper bound is excluded, so 3 voices give 0 to 2. The empty list has already returned
    // above, which keeps this range from being empty.
    const int i = engine::Random::Range(0, static_cast<int>(Voices.size()));
    voice->PlayOneShot(engine::AudioClip::Load(Voices[size_t(i)]));
}

void RegisterSheepMuscleComponents() {
    engine::ComponentRegistry::Register<SheepMuscle>("SheepMuscle");
    // These strings are what callers use, leading underscore included; renaming a method here does
    // not require changing them.
    engine::Methods::Register<SheepMuscle>("_SheepSpawn", &SheepMuscle::_SheepSpawn);
    engine::Methods::Register<SheepMuscle>("_SheepSpawn2", &SheepMuscle::_SheepSpawn2);
    engine::Methods::Register<SheepMuscle>("_SheepMissileSpawn", &SheepMuscle::_SheepMissileSpawn);
    engine::Methods::Register<SheepMuscle>("_SheepMissileGo", &SheepMuscle::_SheepMissileGo);
    engine::Methods::Register<SheepMuscle>("SheepExplosion", &SheepMuscle::SheepExplosion);
    engine::Methods::Register<SheepMuscle>("AttackVoicePlay", &SheepMuscle::AttackVoicePlay);
}
