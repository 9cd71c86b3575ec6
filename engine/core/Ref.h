// Ref<T>: the weak handle game code keeps to another object or component.
//
// It reads as null once its target is destroyed (at the end of the frame for Destroy, at once
// for DestroyImmediate or teardown). Storing raw pointers across frames is a bug; a Ref costs
// one table look-up per read.
#pragma once

#include <cstdint>
#include <type_traits>

#include "engine/core/Object.h"

namespace engine {

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) { Reset(target); }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) {
        Reset(other.Get());
    }

    T* Get() const {
        if (!ptr_) return nullptr;
        return Object::IsAlive(index_, generation_, context_) ? ptr_ : nullptr;
    }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }

    void Reset(T* target = nullptr) {
        ptr_ = target;
        if (target) {
            const Object* o = target;
            index_ = o->HandleIndex();
            generation_ = o->HandleGeneration();
            context_ = o->HandleContext();
        }
    }

    // Identity of the target, also after it is gone (for lists that must find a stale entry).
    bool Refers(const T* target) const { return ptr_ == target && target; }

    friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }

private:
    T* ptr_ = nullptr;
    uint32_t index_ = 0;
    uint32_t generation_ = 0;
    uint32_t context_ = 0;  // a Ref kept from an earlier Host reads as null
};

}  // namespace engine
