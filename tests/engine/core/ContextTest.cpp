/*
 * Checks that contexts keep separate blocks, made on first Get, and destroy them last made first.
 */
#include "engine/core/Context.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Counter {
    int value = 0;
};

// The destructors below report through this pointer, so it must point to a live vector whenever a
// context holding them ends.
std::vector<std::string>* g_order = nullptr;
struct First {
    ~First() { g_order->push_back("first"); }
};
struct Second {
    ~Second() { g_order->push_back("second"); }
};

}  // namespace

TEST(Context, EachContextHasItsOwnBlocksAndTheCurrentOneIsRestored) {
    engine::Context a, b;
    EXPECT_NE(a.serial(), b.serial());
    engine::Context* before = a.MakeCurrent();
    engine::Context::Current().Get<Counter>().value = 3;
    // MakeCurrent returns the context it replaces; Restore must get these back in reverse order.
    engine::Context* wasA = b.MakeCurrent();
    EXPECT_EQ(wasA, &a);
    EXPECT_EQ(engine::Context::Current().Get<Counter>().value, 0);
    engine::Context::Restore(wasA);
    EXPECT_EQ(engine::Context::Current().Get<Counter>().value, 3);
    engine::Context::Restore(before);
}

TEST(Context, BlocksAreDestroyedInTheReverseOrderOfMaking) {
    std::vector<std::string> order;
    g_order = &order;
    {
        engine::Context c;
        c.Get<First>();
        c.Get<Second>();
    }
    EXPECT_EQ(order, (std::vector<std::string>{"second", "first"}));
    g_order = nullptr;
}
