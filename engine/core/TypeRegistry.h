// TypeRegistry: the component types that data and code may name, one entry per type with its
// factory, the per-frame hooks it overrides and its described fields.
//
// Each Host owns one, as a block of its context (Context::Current()), so two hosts never share
// their types. The game registers its types before it makes the Host; those land in the
// context in force then (the fallback) and the Host copies them into its own registry before
// it adds the engine's. Registering a name again replaces its entry in place, so names handed
// out earlier stay valid. The fields are engine/data's (Schema.h), filled in by
// ComponentRegistry::Register; core only keeps them. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "engine/core/Component.h"

namespace engine {

struct FieldEntry;  // engine/data/Schema.h

class TypeRegistry {
public:
    struct Entry {
        std::string name;
        const std::type_info* type = nullptr;
        uint32_t hookMask = 0;
        std::function<std::unique_ptr<Component>()> create;
        // Null for a type registered without a field table (read and written as no fields).
        std::shared_ptr<const std::vector<FieldEntry>> fields;
    };

    // The registry of the context in force (the current Host's, or the fallback).
    static TypeRegistry& Current();

    // An entry for T: its name, type, hooks and factory; no fields.
    template <class T>
    static Entry EntryFor(std::string name) {
        static_assert(std::is_base_of_v<Component, T>);
        Entry e;
        e.name = std::move(name);
        e.type = &typeid(T);
        e.hookMask = detail::HookMaskOf<T>();
        e.create = [] { return std::make_unique<T>(); };
        return e;
    }

    void Add(Entry entry);
    // Adds (or replaces by name) every entry of `other`.
    void AddAll(const TypeRegistry& other);
    const Entry* Find(std::string_view name) const;
    const Entry* Find(const std::type_info& type) const;
    // The registered name of a type, or null when it was never registered.
    const std::string* NameOf(const std::type_info& type) const;

private:
    std::map<std::string, std::unique_ptr<Entry>, std::less<>> byName_;
    std::unordered_map<std::type_index, Entry*> byType_;
};

// Registers core's own component types (Transform).
void RegisterCoreComponents(TypeRegistry& registry);

}  // namespace engine
