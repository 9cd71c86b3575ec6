// A singleton that creates its own object (named after the type) when none exists, and keeps
// it across scene loads. Instance never answers null.
#pragma once

#include <typeinfo>

#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"

template <class T>
class InstantiateSingletonComponent : public engine::Component {
public:
    static T* Instance() {
        if (!instance) instance = engine::FindFirstObjectOfType<T>();
        if (!instance) {
            const std::string* registered = engine::TypeRegistry::Current().NameOf(typeid(T));
            engine::SceneObject* o = engine::SceneObject::Create(registered ? *registered : typeid(T).name());
            instance = o->AddComponent<T>();
        }
        return instance.Get();
    }

    void Awake() override {
        T* cached = instance.Get();
        if (cached && cached != this) engine::Destroy(owner());
        if (!owner()->parent()) engine::DontDestroyOnLoad(owner());
    }

protected:
    static inline engine::Ref<T> instance;
};
