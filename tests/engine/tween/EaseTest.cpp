/*
 * Checks the easing curves against a table of known midpoints and sends each curve's name through
 * the parser and back. A second test covers times outside 0 to 1 and a name the parser doesn't
 * know. The functions are called directly, so no engine host is started.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/tween/Ease.h"

namespace {

using engine::Ease;

struct EaseRow {
    Ease ease;
    float half;  // value at t = 0.5; every curve is 0 at 0 and 1 at 1
};

TEST(Ease, TableAtStartMiddleAndEnd) {
    // In and Out curves of a family mirror each other, so their midpoints add up to 1, as with
    // 0.25 and 0.75 for Quad. Elastic and Back leave the 0 to 1 range on purpose.
    const EaseRow rows[] = {
        {Ease::Linear, 0.5f},          {Ease::InSine, 0.292893f},    {Ease::OutSine, 0.707107f},
        {Ease::InOutSine, 0.5f},       {Ease::InQuad, 0.25f},        {Ease::OutQuad, 0.75f},
        {Ease::InOutQuad, 0.5f},       {Ease::InCubic, 0.125f},      {Ease::OutCubic, 0.875f},
        {Ease::InOutCubic, 0.5f},      {Ease::InQuart, 0.0625f},     {Ease::OutQuart, 0.9375f},
        {Ease::InOutQuart, 0.5f},      {Ease::InQuint, 0.03125f},    {Ease::OutQuint, 0.96875f},
        {Ease::InOutQuint, 0.5f},      {Ease::InExpo, 0.03125f},     {Ease::OutExpo, 0.96875f},
        {Ease::InOutExpo, 0.5f},       {Ease::InCirc, 0.133975f},    {Ease::OutCirc, 0.866025f},
        {Ease::InOutCirc, 0.5f},       {Ease::InElastic, -0.015625f}, {Ease::OutElastic, 1.015625f},
        {Ease::InOutElastic, 0.5f},    {Ease::InBack, -0.0876975f},  {Ease::OutBack, 1.0876975f},
        {Ease::InOutBack, 0.5f},       {Ease::InBounce, 0.234375f},  {Ease::OutBounce, 0.765625f},
        {Ease::InOutBounce, 0.5f},
    };
    for (const auto& r : rows) {
        std::string name(engine::EaseName(r.ease));
        EXPECT_FLOAT_EQ(engine::EaseValue(r.ease, 0), 0) << name;
        EXPECT_NEAR(engine::EaseValue(r.ease, 0.5f), r.half, 1e-5f) << name;
        EXPECT_FLOAT_EQ(engine::EaseValue(r.ease, 1), 1) << name;
        // The result is checked as well as the value, because equality alone would pass for an
        // ease that equals the zero-initialized one.
        Ease parsed{};
        EXPECT_TRUE(engine::TryParseEase(name, parsed) && parsed == r.ease) << name;
    }
}

TEST(Ease, TimeOutsideTheUnitRangeIsClampedAndUnknownNamesAreRefused) {
    EXPECT_FLOAT_EQ(engine::EaseValue(Ease::OutBack, -2), 0);
    EXPECT_FLOAT_EQ(engine::EaseValue(Ease::InBack, 3), 1);
    Ease e = Ease::Linear;
    EXPECT_FALSE(engine::TryParseEase("Wobbly", e));
    // A refused name leaves the output argument as it was.
    EXPECT_EQ(e, Ease::Linear);
}

}  // namespace
