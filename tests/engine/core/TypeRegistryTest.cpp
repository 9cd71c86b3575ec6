/*
 * Checks that a component type registered by name before a host exists is seen by the hosts made
 * after it, while one registered during a host's life goes when that host does. The first test
 * reads the current registry, which is the one in the running host's context. The second uses a
 * free-standing registry, with no host, to check what reusing a name does to lookups by name and
 * by type.
 */
#include "engine/core/TypeRegistry.h"

#include <gtest/gtest.h>

#include <memory>
#include <typeinfo>

#include "TestHost.h"
#include "engine/data/ComponentRegistry.h"

namespace {

struct BeforeHost : engine::Component {};
struct DuringHost : engine::Component {};
struct Other : engine::Component {};

}  // namespace

TEST(TypeRegistry, EachHostTakesTheTypesRegisteredBeforeItAndKeepsItsOwn) {
    engine::ComponentRegistry::Register<BeforeHost>("BeforeHost");
    {
        TestHost first;
        const engine::TypeRegistry& types = engine::TypeRegistry::Current();
        EXPECT_EQ(&types, &first.host().context().Get<engine::TypeRegistry>());
        EXPECT_NE(types.Find("BeforeHost"), nullptr);
        for (const char* engineType : {"Transform", "Rigidbody", "Camera", "PuppetMaster", "Canvas"})
            EXPECT_NE(types.Find(engineType), nullptr) << engineType;
        engine::ComponentRegistry::Register<DuringHost>("DuringHost");
        EXPECT_NE(types.Find(typeid(DuringHost)), nullptr);
    }
    // Made after the block above has destroyed the first host, so the two are not alive together.
    TestHost second;
    EXPECT_NE(engine::TypeRegistry::Current().Find("BeforeHost"), nullptr);
    EXPECT_EQ(engine::TypeRegistry::Current().Find("DuringHost"), nullptr);  // it went with the first
}

TEST(TypeRegistry, RegisteringANameAgainReplacesItsEntryAndKeepsTheName) {
    engine::TypeRegistry types;
    types.Add(engine::TypeRegistry::EntryFor<BeforeHost>("Shared"));
    const std::string* name = types.NameOf(typeid(BeforeHost));
    ASSERT_NE(name, nullptr);
    types.Add(engine::TypeRegistry::EntryFor<Other>("Shared"));
    EXPECT_EQ(types.Find("Shared")->type, &typeid(Other));
    // Other now holds the name, so the type it displaced must lose its reverse lookup too.
    EXPECT_EQ(types.NameOf(typeid(BeforeHost)), nullptr);
    EXPECT_EQ(types.NameOf(typeid(Other)), name);  // names handed out earlier stay valid
    std::unique_ptr<engine::Component> made = types.Find("Shared")->create();
    EXPECT_NE(dynamic_cast<Other*>(made.get()), nullptr);
}
