#include <gtest/gtest.h>

#include "TestHost.h"
#include "engine/core/SceneObject.h"
#include "player/humanform/FallAbility.h"
#include "player/humanform/JumpAbility.h"
#include "player/humanform/Locomotion.h"

// A reference typed by a base class names which of an object's components it means with
// "path::Type"; without it the first component of the base type is taken.
TEST(NamedReference, APathWithATypeNameBindsThatComponent) {
    TestHost t;
    ASSERT_TRUE(t.Start(R"({"objects": [ { "name": "Figure", "components": [
        { "type": "Locomotion" }, { "type": "JumpAbility" },
        { "type": "FallAbility", "fields": { "IgnoreAbilities": [".::JumpAbility", ".", ".::NoSuchType"] } } ] } ]})"));
    auto* figure = engine::SceneObject::Find("Figure");
    auto* fall = figure->GetComponent<Varnholt::FallAbility>();
    ASSERT_EQ(fall->IgnoreAbilities.size(), 3u);
    EXPECT_EQ(fall->IgnoreAbilities[0].Get(), figure->GetComponent<Varnholt::JumpAbility>());
    EXPECT_EQ(fall->IgnoreAbilities[1].Get(), figure->GetComponent<Varnholt::Locomotion>());
    EXPECT_EQ(fall->IgnoreAbilities[2].Get(), nullptr);
    EXPECT_TRUE(t.Logged("NoSuchType"));
}
