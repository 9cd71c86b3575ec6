// ComponentRegistry: registers component types with their described fields (Schema.h) in a
// TypeRegistry (engine/core), and finds them there. The registry is the Host's, in its
// context; registrations made before a Host exists go to the fallback context, and the Host
// takes them along when it is made. Each subsystem registers its types explicitly in a
// Register<Subsystem>Components() function (no static initialisers).
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"
#include "engine/data/Schema.h"

namespace engine {

class ComponentRegistry {
public:
    using Entry = TypeRegistry::Entry;

    // Registers T under `name` in `registry`; the same name again replaces the entry.
    template <class T>
    static void Register(TypeRegistry& registry, std::string name) {
        Entry e = TypeRegistry::EntryFor<T>(std::move(name));
        std::vector<FieldEntry> fields;
        if constexpr (Described<T>) fields = FieldsOf<T>();
        e.fields = std::make_shared<const std::vector<FieldEntry>>(std::move(fields));
        registry.Add(std::move(e));
    }
    // Registers T in the registry of the context in force.
    template <class T>
    static void Register(std::string name) {
        Register<T>(TypeRegistry::Current(), std::move(name));
    }

    static const Entry* Find(std::string_view name) { return TypeRegistry::Current().Find(name); }
    static const Entry* Find(const std::type_info& type) { return TypeRegistry::Current().Find(type); }
};

}  // namespace engine
