#include "engine/core/Context.h"

#include <atomic>

namespace engine {

namespace {
std::atomic<size_t> g_nextSlot{0};
std::atomic<uint32_t> g_nextSerial{1};
// The context used while no Host is alive; never destroyed, so no block outlives its use.
Context* g_fallback = nullptr;
}  // namespace

Context::Context() : serial_(g_nextSerial++) {}

Context::~Context() {
    // Blocks go in the reverse order of making (later blocks may refer to earlier ones),
    // with this context current, so a block's destructor reaches its own context.
    Context* previous = MakeCurrent();
    while (!made_.empty()) {
        std::unique_ptr<HolderBase> last = std::move(made_.back());
        made_.pop_back();
        for (auto& slot : slots_)
            if (slot == last.get()) slot = nullptr;
        last.reset();
    }
    current_ = previous == this ? nullptr : previous;
}

Context* Context::MakeCurrent() {
    Context* previous = current_;
    current_ = this;
    return previous;
}

size_t Context::NextSlot() { return g_nextSlot++; }

Context* Context::FallbackIfMade() {
    return g_fallback;
}

Context& Context::Fallback() {
    if (!g_fallback) g_fallback = new Context();
    return *g_fallback;
}

}  // namespace engine
