#include "engine/core/Object.h"

#include <vector>

#include "engine/core/Context.h"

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
    return Context::Current().Get<HandleTable>();
}
// The table of the context with this serial while it is current or is the fallback; null for a
// context that is gone (an object or handle kept from an earlier Host).
HandleTable* TableOf(uint32_t context) {
    Context& current = Context::Current();
    if (current.serial() == context) return &current.Get<HandleTable>();
    Context* fallback = Context::FallbackIfMade();
    return fallback && fallback->serial() == context ? fallback->Find<HandleTable>() : nullptr;
}
bool Live(const HandleTable& t, uint32_t index, uint32_t generation) {
    return index < t.slots.size() && t.slots[index].live && t.slots[index].generation == generation;
}
// A handle kept from the fallback context, asked while a Host's is current (or one from a
// context that is gone).
[[gnu::noinline]] bool AliveInFallback(uint32_t index, uint32_t generation, uint32_t context) {
    Context* fallback = Context::FallbackIfMade();
    const HandleTable* t =
        fallback && fallback->serial() == context ? fallback->Find<HandleTable>() : nullptr;
    return t && Live(*t, index, generation);
}
}  // namespace

Object::Object() : handleContext_(Context::Current().serial()) {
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

Object::~Object() {
    InvalidateHandles();
}

void Object::InvalidateHandles() {
    HandleTable* t = TableOf(handleContext_);
    if (!t || !Live(*t, handleIndex_, handleGeneration_)) return;
    Slot& s = t->slots[handleIndex_];
    s.live = false;
    s.object = nullptr;
    ++s.generation;
    t->freeList.push_back(handleIndex_);
}

bool Object::IsAlive(uint32_t index, uint32_t generation) {
    return Live(Table(), index, generation);
}

// Every Ref::Get asks this: the handle's own context being current is the short path, and
// the table is only looked up there (a context that made the handle has made its table).
bool Object::IsAlive(uint32_t index, uint32_t generation, uint32_t context) {
    Context& current = Context::Current();
    if (current.serial() == context) [[likely]] {
        const HandleTable* t = current.Find<HandleTable>();
        return t && Live(*t, index, generation);
    }
    return AliveInFallback(index, generation, context);
}

Object* Object::FromHandle(uint32_t index, uint32_t generation) {
    return IsAlive(index, generation) ? Table().slots[index].object : nullptr;
}

}  // namespace engine
