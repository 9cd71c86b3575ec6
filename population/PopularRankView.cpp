/*
 * Each update compares the manager's change counter with the last one drawn and rebuilds the whole
 * line only when they differ.
 */
#include "population/PopularRankView.h"

#include <string>

#include "engine/ui/Text.h"
#include "population/PopularRatingManager.h"

void PopularRankView::Describe(engine::Schema<PopularRankView>& s) {
    UpdateFromEx::Describe(s);
    s.Field("label", &PopularRankView::label);
}

void PopularRankView::UpdateMe() {
    PopularRatingManager* m = PopularRatingManager::Instance();
    if (!m || m->version == shown_) return;
    if (!label) label = GetComponent<engine::Text>();
    engine::Text* text = label.Get();
    if (!text) return;
    // Recorded only after a Text is found, so while the label is missing the change stays pending
    // and is tried again.
    shown_ = m->version;
    std::string line;
    for (const auto& [type, score] : m->ratingDict) {
        if (!line.empty()) line.append("  ");
        line.append(engine::EnumName(type))
            .append(" ")
            .append(PopularRatingManager::RankName(PopularRatingManager::RankOf(score)));
    }
    text->SetText(line.empty() ? "POPULARITY -" : line);
}
