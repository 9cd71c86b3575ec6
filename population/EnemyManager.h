// The wave manager. After each police cut-scene it sends the level's wave from the era's spawn
// table, one enemy per frame at the end of the frame, at the spawn points in turn (the index
// restarts for each kind), under the "Enemies" parent; the player's counts from the opponent
// editor replace the table's. It keeps a running enemy count that only police deaths lower;
// when it reaches zero the music returns to level E and the extinction banner shows how long
// the run has lasted. It also keeps at most five dead bodies.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/data/Schema.h"
#include "engine/time/Routine.h"
#include "framework/Enums.h"
#include "framework/SingletonComponent.h"

namespace engine {
class Animator;
class Text;
}  // namespace engine

class EnemyManager : public SingletonSerializedComponent<EnemyManager> {
public:
    static void Describe(engine::Schema<EnemyManager>& s);

    static constexpr int kMaxDeadBodies = 5;

    std::vector<engine::Ref<engine::Transform>> EnemySpawnPositionList;
    int EnemyCount = 0;  // enemies sent and summoned, minus police deaths
    engine::Ref<engine::Animator> ExtinctionAnimator;
    engine::Ref<engine::Text> ExtinctTime;
    float extinctStartTime = 0;  // real seconds since the application started, when the manager started

    void EnemySpawn(DisasterLevel disasterLevel);
    void EnemySpawn(const engine::Transform& spawnTransform, EnemyType enemyType, int count);
    static std::string EnemyTemplateFromType(EnemyType enemyType);
    static bool IsPolice(EnemyType enemyType);
    void DiePoliceCheck(EnemyType enemyType);
    void EnemyDied(engine::Transform& body);
    std::string ExtinctTimeText() const;
    static std::string ExtinctTimeText(double elapsedSeconds);

    void Start() override;

private:
    engine::Routine Spawn(DisasterLevel disasterLevel);
    engine::SceneObject* Create(const std::string& enemyTemplate, engine::Vector3 position,
                                engine::Quaternion rotation);
};
