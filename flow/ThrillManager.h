// The thrill meter and the disaster level. Everything the deer breaks or kills adds to the
// meter; reaching the next threshold raises the level (E, D, C, B, A, S), shows its letter,
// moves the city clock to the level's hour, saves the progress flags and asks the city
// cut-scene manager for the level's police cut-scene, whose aftermath plays the music and sends
// the wave. The thresholds come from the era's spawn table. At `maxLevel` the meter stops.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/data/Schema.h"
#include "framework/Enums.h"
#include "framework/SingletonComponent.h"

namespace engine {
class Image;
}
struct EnemySpawn;

class ThrillManager : public SingletonComponent<ThrillManager> {
public:
    static void Describe(engine::Schema<ThrillManager>& s);

    // The current level; E (the calm start) when the scene has no thrill manager.
    static DisasterLevel CurrentLevel();

    DisasterLevel CurrentDisasterLV = DisasterLevel::E;
    std::vector<std::string> AlphabetSprites;  // one letter per level, in level order
    float CurrentThrill = 0;
    std::vector<float> NecessaryThrill;                 // entry i: the thrill at which level i + 1 is reached
    engine::Ref<engine::Image> DisasterLVImage_Front;   // the fill, 0.05 shorter
    engine::Ref<engine::Image> DisasterLVImage_Front2;  // the fill
    engine::Ref<engine::Image> DisasterLVImage_Back;    // the letter behind the bar; pulses on an add
    DisasterLevel maxLevel = DisasterLevel::S;

    void AddThrill(float addThrill);
    void SetDisasterLV(DisasterLevel disasterLV);
    void SetDisasterLVOnly(DisasterLevel disasterLV);
    bool DisasterLVUpCheck() const;
    void DisasterLVUp();
    void ThirillBarUpdate();
    void SetLVSprite(DisasterLevel disasterLV);
    void SetTime(DisasterLevel disasterLV);

    // The era's spawn table: the future one in every era but the normal one; null without data.
    static const std::vector<EnemySpawn>* SpawnTable();
    float Threshold(int index) const;  // NecessaryThrill[index]; the last entry past the end

    void Start() override;
};
