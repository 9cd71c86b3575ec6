// A stable sort that keeps its scratch buffer: std::stable_sort asks for a fresh temporary
// buffer on every call, which a steady frame cannot afford.
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

namespace engine {

// Sorts `items` by `less`, equal elements keeping their order; `scratch` grows to the size of
// `items` once and is reused. Short runs are insertion-sorted, then merged pairwise.
template <class T, class Less>
void StableSort(std::vector<T>& items, std::vector<T>& scratch, Less less) {
    constexpr size_t kRun = 16;
    const size_t n = items.size();
    for (size_t lo = 0; lo < n; lo += kRun) {
        const size_t hi = std::min(n, lo + kRun);
        for (size_t i = lo + 1; i < hi; ++i) {
            T v = items[i];
            size_t j = i;
            for (; j > lo && less(v, items[j - 1]); --j) items[j] = items[j - 1];
            items[j] = v;
        }
    }
    if (n <= kRun) return;
    scratch.resize(n);
    std::vector<T>* from = &items;
    std::vector<T>* to = &scratch;
    for (size_t width = kRun; width < n; width *= 2) {
        for (size_t lo = 0; lo < n; lo += 2 * width) {
            const size_t mid = std::min(n, lo + width), hi = std::min(n, lo + 2 * width);
            // std::merge takes from the first range on ties: the order of equals is kept.
            std::merge(from->begin() + lo, from->begin() + mid, from->begin() + mid, from->begin() + hi,
                       to->begin() + lo, less);
        }
        std::swap(from, to);
    }
    if (from != &items) std::copy(from->begin(), from->end(), items.begin());
}

}  // namespace engine
