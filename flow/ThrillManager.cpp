/*
 * Turns earned thrill into disaster levels and shows both on the meter. Start copies the
 * thresholds from the era's spawn table and applies the first level. AddThrill adds to a running
 * total that is not reset when a level rises, tests it against the current level's threshold, lets
 * DisasterLVUp pick the new level and redraws the bar. SetDisasterLV adds the city timeline to
 * SetDisasterLVOnly, which changes the level, its letter, the clock and the save flags alone.
 */
#include "flow/ThrillManager.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Log.h"
#include "engine/save/SaveFile.h"
#include "engine/tween/TransformTweens.h"
#include "engine/ui/Graphic.h"
#include "flow/CityTimelineManager.h"
#include "flow/EraManager.h"
#include "flow/TimeManager.h"
#include "flow/TutorialManager.h"
#include "framework/DataAssetManager.h"
#include "framework/DataAssets.h"
#include "framework/SaveKeyUtility.h"
#include "player/VorrelManager.h"

void ThrillManager::Describe(engine::Schema<ThrillManager>& s) {
    s.Field("CurrentDisasterLV", &ThrillManager::CurrentDisasterLV);
    s.Field("AlphabetSprites", &ThrillManager::AlphabetSprites);
    s.Field("CurrentThrill", &ThrillManager::CurrentThrill);
    s.Field("DisasterLVImage_Front", &ThrillManager::DisasterLVImage_Front);
    s.Field("DisasterLVImage_Front2", &ThrillManager::DisasterLVImage_Front2);
    s.Field("DisasterLVImage_Back", &ThrillManager::DisasterLVImage_Back);
    s.Field("maxLevel", &ThrillManager::maxLevel);
}

DisasterLevel ThrillManager::CurrentLevel() {
    ThrillManager* m = Instance();
    return m ? m->CurrentDisasterLV : DisasterLevel::E;
}

const std::vector<EnemySpawn>* ThrillManager::SpawnTable() {
    const EnemyDataScriptable* data = DataAssetManager::EnemyData();
    if (!data) return nullptr;
    // The era is looked up at each call, so SetTime follows the era of the moment, while the
    // thresholds stay those copied in Start.
    return EraManager::CurrentEra() == EraType::Normal ? &data->EnemySpawnList : &data->EnemySpawnList_Future;
}

void ThrillManager::Start() {
    NecessaryThrill.clear();
    if (const std::vector<EnemySpawn>* table = SpawnTable())
        for (const EnemySpawn& row : *table) NecessaryThrill.push_back(row.NecessaryThrill);
    // A meter up to level 4 needs five rows: four to climb and a last one that DisasterLVUp does
    // not count as a rise.
    if (NecessaryThrill.size() < size_t(maxLevel) + 1)
        engine::Log::Warning("the spawn table has " + std::to_string(NecessaryThrill.size()) +
                                 " thresholds for a meter up to level " +
                                 std::string(engine::EnumName(maxLevel)),
                             this);
    SetDisasterLV(CurrentDisasterLV);
    ThirillBarUpdate();
}

// A table shorter than the levels reads its last threshold for the rest (none: never reached).
float ThrillManager::Threshold(int index) const {
    if (index < 0) return 0;
    // No finite thrill reaches infinity, so DisasterLVUpCheck stays false with an empty table.
    if (NecessaryThrill.empty()) return std::numeric_limits<float>::infinity();
    return NecessaryThrill[std::min(size_t(index), NecessaryThrill.size() - 1)];
}

void ThrillManager::AddThrill(float addThrill) {
    // At the top level the total stops growing; during the tutorial or after death the amount is
    // dropped, not kept for later.
    if (CurrentDisasterLV == maxLevel) return;
    if (TutorialManager* t = TutorialManager::Instance(); t && t->IsPlayingTutorial()) return;
    if (VorrelManager::StateEquals(DSTATE::Dead)) return;
    if (engine::Image* back = DisasterLVImage_Back.Get()) {
        engine::Transform* tr = back->owner()->transform();
        // The tween may outlive the image, so its completion checks a reference instead of holding
        // the raw pointer.
        engine::Ref<engine::Transform> ref(tr);
        engine::DoPunchScale(tr, engine::Vector3{0.7f, 0.7f, 0.7f}, 0.1f, 1, 0).OnComplete([ref] {
            if (engine::Transform* t = ref.Get()) t->SetLocalScale(engine::Vector3{1, 1, 1});
        });
    }
    CurrentThrill += addThrill;
    if (DisasterLVUpCheck()) DisasterLVUp();
    ThirillBarUpdate();
}

bool ThrillManager::DisasterLVUpCheck() const {
    // The threshold at the current level's own index is the one that leads to the next level.
    return CurrentThrill >= Threshold(int(CurrentDisasterLV)) && CurrentDisasterLV < maxLevel;
}

void ThrillManager::DisasterLVUp() {
    // Levels reached among all thresholds but the last; a large add can skip levels.
    const int usable = int(NecessaryThrill.size()) - 1;
    // With thresholds 10, 30, 60 and 100 the first three are usable, so a thrill of 35 at level 0
    // passes two and goes straight to level 2. An empty table makes the limit -1 and the loop does
    // not run.
    int level = 0;
    for (int i = 0; i < usable; ++i)
        if (CurrentThrill >= NecessaryThrill[size_t(i)]) level = i + 1;
    level = std::min(level, int(maxLevel));
    // A table shorter than the meter has nothing beyond its rows: the level stays (no replay).
    if (level <= int(CurrentDisasterLV)) return;
    SetDisasterLV(DisasterLevel(level));
}

void ThrillManager::SetDisasterLV(DisasterLevel disasterLV) {
    SetDisasterLVOnly(disasterLV);
    // Comes after the level is stored, so whatever the timeline sets off reads the new level.
    if (CityTimelineManager* t = CityTimelineManager::Instance()) t->PlayTimeline(disasterLV);
}

void ThrillManager::SetDisasterLVOnly(DisasterLevel disasterLV) {
    CurrentDisasterLV = disasterLV;
    SetLVSprite(disasterLV);
    // The clock and the top-level flag change in the normal era only; the flag for B is set in any
    // era.
    const bool normal = EraManager::CurrentEra() == EraType::Normal;
    if (normal) SetTime(disasterLV);
    if (disasterLV == DisasterLevel::B) SaveKeyUtility::SetIsReachedLV_B(true);
    if (disasterLV == maxLevel && normal) engine::SaveFile::Save(SaveKeyUtility::ReachedLV_A, true);
}

void ThrillManager::SetLVSprite(DisasterLevel disasterLV) {
    const size_t i = size_t(disasterLV);
    // A level without an entry gets an empty name instead of a read past the end of the list.
    const std::string sprite = i < AlphabetSprites.size() ? AlphabetSprites[i] : std::string();
    for (engine::Image* image :
         {DisasterLVImage_Front.Get(), DisasterLVImage_Front2.Get(), DisasterLVImage_Back.Get()})
        if (image) {
            image->sprite.clear();
            image->sprite = sprite;
        }
}

void ThrillManager::SetTime(DisasterLevel disasterLV) {
    const std::vector<EnemySpawn>* table = SpawnTable();
    // A level beyond the table leaves the clock as it is.
    if (!table || size_t(disasterLV) >= table->size()) return;
    TimeManager::ChangeTime((*table)[size_t(disasterLV)].Hour, 0);
}

void ThrillManager::ThirillBarUpdate() {
    const int lv = int(CurrentDisasterLV);
    // The bar covers only the current level's stretch: with thresholds 10 and 30, level 1 at a
    // thrill of 15 fills (15 - 10) / 20 = 0.25.
    const float low = lv > 0 ? Threshold(lv - 1) : 0;
    const float high = Threshold(lv);
    // Equal thresholds (or none) leave no span to fill: the bar shows full.
    const float span = high - low;
    // With an empty table the span is infinite at level 0 and the bar stays empty. At higher
    // levels infinity minus infinity is not a number, which fails the test span > 0 and gives a
    // full bar.
    const float fill =
        span > 0 && std::isfinite(span) ? (CurrentThrill - low) / span : (span > 0 ? 0.0f : 1.0f);
    if (engine::Image* f2 = DisasterLVImage_Front2.Get()) f2->fillAmount = std::clamp(fill, 0.0f, 1.0f);
    // This image trails the other by 0.05: a fill of 0.25 shows as 0.2 here, and 0.05 or less as
    // empty.
    if (engine::Image* f = DisasterLVImage_Front.Get()) f->fillAmount = std::clamp(fill - 0.05f, 0.0f, 1.0f);
}
