// The muscle sheep's attacks, each started by its graph (or an animation event): summoning
// sheep (at most while 50 are about), laying out homing sheep at `SpawnPositions` in turn,
// launching every one laid out, and exploding. `AttackVoicePlay` says one of `Voices`.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "framework/Enums.h"

namespace engine {
class AudioSource;
class ParticleSystem;
class Transform;
template <class T>
class Schema;
}  // namespace engine

class SheepMissile;

class SheepMuscle : public engine::Component {
public:
    static void Describe(engine::Schema<SheepMuscle>& s);

    static constexpr int kSummonLimit = 50;
    static constexpr int kSummonSound = 28;
    static constexpr int kLaunchSound = 14;

    engine::Ref<engine::Transform> sheepSpawnTransform;
    EnemyType spawnEnemyType = EnemyType::Sheep;
    std::vector<std::string> Voices;  // clip paths
    std::string sheepMissile;         // the homing sheep's template, under Prefabs/
    std::vector<engine::Ref<engine::Transform>> SpawnPositions;
    engine::Ref<engine::ParticleSystem> explosion;
    engine::Ref<engine::AudioSource> explosionAudio;  // played at a random pitch
    engine::Ref<engine::AudioSource> voice;
    std::vector<engine::Ref<SheepMissile>> SheepMissiles;  // laid out, not yet launched
    int currentSpawnIndex = 0;

    void _SheepSpawn();
    void _SheepSpawn2();
    void _SheepMissileSpawn();
    void _SheepMissileGo();
    void SheepExplosion();
    void AttackVoicePlay();

    // Whether one more summon of `type` is allowed now.
    static bool CanSummon(EnemyType type);

private:
    void Summon(int count);
    void SummonEffect();
};

void RegisterSheepMuscleComponents();
