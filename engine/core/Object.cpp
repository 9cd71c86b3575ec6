#include "engine/core/Object.h"

#include <vector>

namespace engine {

namespace {
struct Slot {
    uint32_t generation = 1;
    bool live = false;
    Object* object = nullptr;
};
struct HandleTable {
    std::vector<Slot> slots;
    std::vector<uint32_t> freeList;
};
HandleTable& Table() {
    static HandleTable table;
    return table;
}
}  // namespace

Object::Object() {
    HandleTable& t = Table();
    if (!t.freeList.empty()) {
        handleIndex_ = t.freeList.back();
        t.freeList.pop_back();
    } else {
        handleIndex_ = static_cast<uint32_t>(t.slots.size());
        t.slots.push_back({});
    }
    Slot& s = t.slots[handleIndex_];
    s.live = true;
    s.object = this;
    handleGeneration_ = s.generation;
}

Object::~Object() { InvalidateHandles(); }

void Object::InvalidateHandles() {
    HandleTable& t = Table();
    Slot& s = t.slots[handleIndex_];
    if (!s.live || s.generation != handleGeneration_) return;
    s.live = false;
    s.object = nullptr;
    ++s.generation;
    t.freeList.push_back(handleIndex_);
}

bool Object::IsAlive(uint32_t index, uint32_t generation) {
    const HandleTable& t = Table();
    return index < t.slots.size() && t.slots[index].live && t.slots[index].generation == generation;
}

Object* Object::FromHandle(uint32_t index, uint32_t generation) {
    return IsAlive(index, generation) ? Table().slots[index].object : nullptr;
}

}  // namespace engine
