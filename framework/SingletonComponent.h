// Scene singletons. Instance finds the one live T in the loaded scenes on first use and caches
// it (a destroyed instance counts as missing); it never creates one, so callers test for null.
// A second copy destroys its own object when it wakes. Managers on SingletonComponent are not
// in the update loop; those on SingletonSerializedComponent are, and a duplicate of theirs
// prints "<Type> is duplicated" first.
#pragma once

#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "framework/ComponentWithInit.h"

template <class T, class Base, bool kAnnounceDuplicate>
class SingletonOn : public Base {
public:
    static T* Instance() {
        if (!instance) {
            T* found = engine::FindFirstObjectOfType<T>();
            instance = found;
            if (found) found->InitIfNeeded();
        }
        return instance.Get();
    }

    void Awake() override {
        T* cached = instance.Get();
        if (cached) {
            if (cached != this) {
                if constexpr (kAnnounceDuplicate) engine::Log::Print(this->TypeName() + " is duplicated", this);
                engine::Destroy(this->owner());
            }
            return;
        }
        instance = static_cast<T*>(this);
    }

protected:
    static inline engine::Ref<T> instance;
};

template <class T>
class SingletonComponent : public SingletonOn<T, ComponentWithInit, false> {};

template <class T>
class SingletonSerializedComponent : public SingletonOn<T, SerializedComponentWithInit, true> {};
