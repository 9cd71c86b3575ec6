/*
 * Keeps component types under two indexes: the name map owns the entries, and the type map points
 * into them. Add must update both together, and lookups return null for an unknown key. Entries
 * live on the heap, so pointers to them outlast later additions.
 */
#include "engine/core/TypeRegistry.h"

#include "engine/core/Context.h"
#include "engine/core/Transform.h"

namespace engine {

TypeRegistry& TypeRegistry::Current() {
    return Context::Current().Get<TypeRegistry>();
}

void TypeRegistry::Add(Entry entry) {
    auto it = byName_.find(entry.name);
    if (it != byName_.end()) {
        // The old type's key goes first, while the entry still holds that type; after the move it
        // could no longer be found, and the old type would lead to the new entry.
        byType_.erase(std::type_index(*it->second->type));
        *it->second = std::move(entry);
        byType_[std::type_index(*it->second->type)] = it->second.get();
        return;
    }
    auto owned = std::make_unique<Entry>(std::move(entry));
    Entry* e = owned.get();
    byName_.emplace(e->name, std::move(owned));
    byType_[std::type_index(*e->type)] = e;
}

void TypeRegistry::AddAll(const TypeRegistry& other) {
    for (const auto& [name, entry] : other.byName_) Add(*entry);
}

const TypeRegistry::Entry* TypeRegistry::Find(std::string_view name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second.get();
}

const TypeRegistry::Entry* TypeRegistry::Find(const std::type_info& type) const {
    auto it = byType_.find(std::type_index(type));
    return it == byType_.end() ? nullptr : it->second;
}

const std::string* TypeRegistry::NameOf(const std::type_info& type) const {
    const Entry* e = Find(type);
    return e ? &e->name : nullptr;
}

void RegisterCoreComponents(TypeRegistry& registry) {
    registry.Add(TypeRegistry::EntryFor<Transform>("Transform"));
}

}  // namespace engine
