// The live components of one render type (enabled and active), kept by the types themselves
// from OnEnable to OnDisable so the renderer walks them without searching the scenes.
#pragma once

#include <cstdint>
#include <vector>

namespace engine::detail {

template <class T>
class LiveList {
public:
    void Add(T* item, int32_t& slot) {
        if (slot >= 0) return;
        slot = static_cast<int32_t>(items_.size());
        items_.push_back(item);
        slots_.push_back(&slot);
    }
    void Remove(int32_t& slot) {
        if (slot < 0) return;
        size_t i = static_cast<size_t>(slot);
        // An item listed in another context's list (one Host's, the fallback's) is not in this one.
        if (i >= slots_.size() || slots_[i] != &slot) {
            slot = -1;
            return;
        }
        items_[i] = items_.back();
        slots_[i] = slots_.back();
        *slots_[i] = static_cast<int32_t>(i);
        items_.pop_back();
        slots_.pop_back();
        slot = -1;
    }
    const std::vector<T*>& items() const { return items_; }

private:
    std::vector<T*> items_;
    std::vector<int32_t*> slots_;
};

}  // namespace engine::detail
