// Context: the state of one running engine, in blocks keyed by type (the handle table, the
// live lists, input, scenes, the type registry, each module's caches).
//
// A Host owns one Context and makes it current from its construction to its destruction;
// the engine's static facades (Time, Input, Screen, the registries) reach their state
// through Context::Current(), so two hosts made one after the other in one process never
// share state. Without a Host (plain unit tests of a single type) a fallback context serves,
// made on first use. A block is made on first Get and destroyed with its context, in the
// reverse order of making. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

class Context {
public:
    Context();
    ~Context();
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;

    // The context in force: the current Host's, or the fallback.
    static Context& Current() { return current_ ? *current_ : Fallback(); }
    // Makes this context current; returns the one it replaced (restore it when done).
    Context* MakeCurrent();
    static void Restore(Context* previous) { current_ = previous; }

    // Distinct for every context ever made in this process (handles use it to tell hosts apart).
    uint32_t serial() const { return serial_; }

    // The state block of type T (default-constructed on first use).
    template <class T>
    T& Get() {
        const size_t i = SlotOf<T>();
        if (i < slots_.size() && slots_[i]) return static_cast<Holder<T>*>(slots_[i])->value;
        return Make<T>(i);
    }
    // Like Get, but a block first made in a Host's context starts as a copy of the fallback's:
    // set-up done before any Host exists (registrations, hooks, the log sink) holds in each Host,
    // while what one Host adds dies with it.
    template <class T>
    T& GetInherited() {
        if (T* t = Find<T>()) return *t;
        Context* fallback = FallbackIfMade();
        if (fallback && fallback != this)
            if (const T* base = fallback->Find<T>()) return Make<T>(SlotOf<T>(), *base);
        return Make<T>(SlotOf<T>());
    }
    // The block of type T if this context has made one, else null (never makes it).
    template <class T>
    T* Find() {
        const size_t i = SlotOf<T>();
        return i < slots_.size() && slots_[i] ? &static_cast<Holder<T>*>(slots_[i])->value : nullptr;
    }
    // The fallback context, or null while none has been needed.
    static Context* FallbackIfMade();

private:
    struct HolderBase {
        virtual ~HolderBase() = default;
    };
    template <class T>
    struct Holder final : HolderBase {
        Holder() = default;
        explicit Holder(const T& from) : value(from) {}
        T value{};
    };

    static size_t NextSlot();
    // One slot number per block type, the same in every context.
    template <class T>
    static size_t SlotOf() {
        static const size_t slot = NextSlot();
        return slot;
    }
    template <class T, class... From>
    T& Make(size_t i, const From&... from) {
        if (i >= slots_.size()) slots_.resize(i + 1, nullptr);
        auto holder = std::make_unique<Holder<T>>(from...);
        T& value = holder->value;
        slots_[i] = holder.get();
        made_.push_back(std::move(holder));
        return value;
    }
    static Context& Fallback();

    std::vector<HolderBase*> slots_;               // by slot number; null until made
    std::vector<std::unique_ptr<HolderBase>> made_;  // in the order made
    uint32_t serial_;
    static inline Context* current_ = nullptr;
};

}  // namespace engine
