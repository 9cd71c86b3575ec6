/*
 * Pins the numbers behind the enums and the way the codec reads and writes them. Reading accepts a
 * name or a number, writing gives the number, so renumbering a value would change what existing
 * data means.
 */
#include "framework/Enums.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/data/Schema.h"

namespace {

// Counts a read as good only if the codec agrees and has reported nothing. The errors go to a
// local list, which makes refusals testable.
template <class E>
bool ReadEnum(const engine::Json& j, E& out) {
    std::vector<std::string> errors;
    engine::ReadContext ctx;
    ctx.errors = &errors;
    ctx.quiet = true;
    return engine::Codec<E>::Read(j, out, ctx) && errors.empty();
}

// Data and saves keep the numbers, so the gaps must stay where they are.
TEST(Enums, DataNamesValuesByNameOrFixedNumberAndGapsAreRefused) {
    PlayableType p{};
    EXPECT_TRUE(ReadEnum(engine::Json(8), p));
    EXPECT_EQ(p, PlayableType::BossDeerStand);
    EXPECT_TRUE(ReadEnum(engine::Json("SpaceEnd"), p));
    EXPECT_EQ(static_cast<int>(p), 11);
    // 7 and 10 lie in gaps below the highest value, so a plain range check up to 11 would wrongly
    // accept them.
    EXPECT_FALSE(ReadEnum(engine::Json(7), p));
    EXPECT_FALSE(ReadEnum(engine::Json(10), p));
    EXPECT_FALSE(ReadEnum(engine::Json("Robot"), p));

    SettingType s{};
    EXPECT_TRUE(ReadEnum(engine::Json("Volume_SE"), s));
    EXPECT_EQ(static_cast<int>(s), 7);
    EXPECT_EQ(static_cast<int>(SettingType::Language), 5);
    EXPECT_EQ(static_cast<int>(DEquipType::Key), 27);
    EXPECT_EQ(static_cast<int>(EnemyType::Horse_Big), 31);
    EXPECT_EQ(static_cast<int>(EffectType::None), 10);

    engine::Json out;
    engine::Codec<EffectType>::Write(EffectType::Explosion_M, out, {});
    EXPECT_EQ(out, 5);  // written as the number
}

TEST(Enums, HitTypeMaskContainsItsFlags) {
    // LEFT_HAND is bit 1: 5 is 4 + 1 and contains it, while 24 is 16 + 8 and does not.
    for (int mask : {1, 3, 5, 31}) EXPECT_TRUE(HasHitType(mask, HitType::LEFT_HAND)) << mask;
    for (int mask : {0, 2, 4, 24}) EXPECT_FALSE(HasHitType(mask, HitType::LEFT_HAND)) << mask;
}

}  // namespace
