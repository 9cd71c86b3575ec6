/*
 * Keeps a running score per resident type and turns it into a rank through fixed thresholds.
 * AddRating changes a score, raises the counter that PopularRankView polls, and plays the emotion
 * over the resident.
 */
#include "population/PopularRatingManager.h"

#include "engine/core/SceneObject.h"
#include "population/EmotionManager.h"
#include "population/NPCRoot.h"

void PopularRatingManager::Describe(engine::Schema<PopularRatingManager>& s) {
    UpdateFromEx::Describe(s);
}

void PopularRatingManager::Awake() {
    if (PopularRatingManager* other = instance.Get(); other && other != this) {
        engine::Destroy(owner());
        return;
    }
    instance = this;
    ratingDict.clear();
}

void PopularRatingManager::OnDestroy() {
    if (instance.Get() == this) instance = nullptr;
}

void PopularRatingManager::AddRating(NPCRoot* npc, int delta) {
    if (!npc) return;
    ratingDict[npc->npcType] += delta;
    ++version;
    EmotionManager::PlayEmotion(delta > 0 ? EmotionType::Love : EmotionType::Trouble, npc->head.Get(), false);
}

int PopularRatingManager::Rating(NPCType type) {
    // operator[] inserts a type not yet scored at 0, which is why this method cannot be const.
    return ratingDict[type];
}

PopularRatingManager::PopularRank PopularRatingManager::Rank(NPCType type) {
    return RankOf(Rating(type));
}

PopularRatingManager::PopularRank PopularRatingManager::RankOf(int s) {
    // The tests run upward, so each needs only its upper bound: -80 is VeryVeryBad, -50 VeryBad,
    // -10 Bad, -9 to 9 Normal, 10 Good, 50 to 79 VeryGood, 80 VeryVeryGood.
    if (s < -79) return PopularRank::VeryVeryBad;
    if (s < -49) return PopularRank::VeryBad;
    if (s < -9) return PopularRank::Bad;
    if (s < 10) return PopularRank::Normal;
    if (s < 50) return PopularRank::Good;
    if (s <= 79) return PopularRank::VeryGood;
    return PopularRank::VeryVeryGood;
}

const char* PopularRatingManager::RankName(PopularRank rank) {
    static constexpr const char* kNames[] = {"VeryVeryBad", "VeryBad",  "Bad",         "Normal",
                                             "Good",        "VeryGood", "VeryVeryGood"};
    // Indexed by the enum's value, so the names must stay in enum order.
    return kNames[static_cast<int>(rank)];
}
