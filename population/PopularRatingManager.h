// Popularity per kind of resident for the scene: every change shows Love (a gain) or Trouble
// (no gain) over the resident concerned, and the score maps to a seven-step rank. The scores
// start empty in every scene and are not saved. One manager per scene; a second destroys its
// own object, and a destroyed manager lets go of the instance.
#pragma once

#include <map>

#include "engine/core/Ref.h"
#include "framework/Enums.h"
#include "framework/UpdateFromEx.h"

class NPCRoot;

class PopularRatingManager : public UpdateFromEx {
public:
    enum class PopularRank {
        VeryVeryBad = 0,
        VeryBad = 1,
        Bad = 2,
        Normal = 3,
        Good = 4,
        VeryGood = 5,
        VeryVeryGood = 6
    };

    static void Describe(engine::Schema<PopularRatingManager>& s);
    static PopularRatingManager* Instance() { return instance.Get(); }

    std::map<NPCType, int> ratingDict;
    int version = 0;  // counts the changes, for the HUD

    void AddRating(NPCRoot* npc, int delta);
    int Rating(NPCType type);
    PopularRank Rank(NPCType type);
    static PopularRank RankOf(int score);
    static const char* RankName(PopularRank rank);

    void Awake() override;
    void OnDestroy() override;

private:
    static inline engine::Ref<PopularRatingManager> instance;
};
