// The registry of component types that data may name: one entry per type with its factory,
// the hooks it overrides and its described fields. Each subsystem registers its types
// explicitly in a Register<Subsystem>Components() function (no static initialisers).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "engine/core/Component.h"
#include "engine/data/Schema.h"

namespace engine {

class ComponentRegistry {
public:
    struct Entry {
        std::string name;
        const std::type_info* type = nullptr;
        uint32_t hookMask = 0;
        std::function<std::unique_ptr<Component>()> create;
        std::vector<FieldEntry> fields;
    };

    template <class T>
    static void Register(std::string name) {
        static_assert(std::is_base_of_v<Component, T>);
        Entry e;
        e.name = std::move(name);
        e.type = &typeid(T);
        e.hookMask = detail::HookMaskOf<T>();
        e.create = [] { return std::make_unique<T>(); };
        if constexpr (Described<T>) e.fields = FieldsOf<T>();
        Add(std::move(e));
    }

    static const Entry* Find(std::string_view name);
    static const Entry* Find(const std::type_info& type);
    // Registers the engine's own component types (called by the Host).
    static void RegisterEngineComponents();

private:
    static void Add(Entry entry);
};

}  // namespace engine
