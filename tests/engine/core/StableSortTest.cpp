#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <utility>
#include <vector>

#include "engine/core/StableSort.h"

using engine::StableSort;

// Against std::stable_sort on keys with many ties, at sizes around the run length and its
// merge passes; the second member records the original order.
TEST(StableSort, MatchesTheStandardStableSortAndKeepsItsScratch) {
    std::mt19937 rng(7);
    std::vector<std::pair<int, int>> scratch;
    for (size_t n : {0u, 1u, 2u, 15u, 16u, 17u, 33u, 64u, 100u, 1000u}) {
        std::vector<std::pair<int, int>> items(n);
        for (size_t i = 0; i < n; ++i) items[i] = {static_cast<int>(rng() % 7), static_cast<int>(i)};
        auto expected = items;
        auto byKey = [](const auto& a, const auto& b) { return a.first < b.first; };
        std::stable_sort(expected.begin(), expected.end(), byKey);
        StableSort(items, scratch, byKey);
        EXPECT_EQ(items, expected) << n;
    }
    const auto* kept = scratch.data();
    std::vector<std::pair<int, int>> again(500, {1, 0});
    StableSort(again, scratch, [](const auto& a, const auto& b) { return a.first < b.first; });
    EXPECT_EQ(scratch.data(), kept);  // no new buffer for a shorter list
}
