/*
 * Checks which ability holds the arbiter's single active place, and in what order it switches
 * behaviours, raises its events and calls the abilities. The fake abilities, the behaviour switch
 * and both events all write to one shared log, so comparing the log checks the order of the calls
 * as well as their presence.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestHost.h"
#include "engine/kits/thirdperson/AbilityArbiter.h"

namespace {
using Log = std::vector<std::string>;

struct Fake : engine::Component, engine::ArbitratedAbility {
    std::string name;
    Log* log = nullptr;
    std::vector<const ArbitratedAbility*> mayInterrupt;
    void EnterAbility() override { log->push_back(name + ".enter"); }
    void ExitAbility() override { log->push_back(name + ".exit"); }
    // Compares addresses, so a test grants an interrupt against one particular ability. With an
    // empty list it interrupts nothing.
    bool MayInterrupt(const ArbitratedAbility& a) const override {
        for (auto* m : mayInterrupt)
            if (m == &a) return true;
        return false;
    }
};

class Arbiter : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(t_.StartEmpty());
        // Has to come before the first request, since the enter and exit calls write through this
        // pointer.
        for (Fake* f : {&walk_, &jump_, &fall_}) f->log = &log_;
        walk_.name = "walk";
        jump_.name = "jump";
        fall_.name = "fall";
        arbiter_.switchBehaviours = [this](bool on) {
            log_.push_back(on ? "behaviours.on" : "behaviours.off");
        };
        arbiter_.onAnyEnter += [this] { log_.push_back("any.enter"); };
        arbiter_.onAnyExit += [this] { log_.push_back("any.exit"); };
    }
    TestHost t_;
    Log log_;
    Fake walk_, jump_, fall_;
    engine::AbilityArbiter arbiter_;
};
}  // namespace

TEST_F(Arbiter, TheFirstAskerWinsAndAnotherWaitsUnlessItMayInterrupt) {
    // A Fake is both a component and an ability, so the same object serves as both arguments.
    EXPECT_TRUE(arbiter_.RequestEnter(walk_, walk_));
    EXPECT_FALSE(arbiter_.RequestEnter(fall_, fall_));  // asks in the same step, second: refused
    EXPECT_EQ(arbiter_.active(), &walk_);
    EXPECT_EQ(log_, (Log{"behaviours.off", "any.enter", "walk.enter"}));
}

TEST_F(Arbiter, AnInterruptRaisesEnterButNotExitAndKeepsTheBehavioursOff) {
    jump_.mayInterrupt = {&walk_};
    arbiter_.RequestEnter(walk_, walk_);
    log_.clear();
    EXPECT_TRUE(arbiter_.RequestEnter(jump_, jump_));
    EXPECT_EQ(arbiter_.active(), &jump_);
    // The newcomer is announced before the old ability leaves. There is no any.exit, since the
    // place is never empty in between.
    EXPECT_EQ(log_, (Log{"behaviours.off", "any.enter", "walk.exit", "jump.enter"}));
    // Only the active one may stop; then the behaviours come back and the exit is raised.
    log_.clear();
    EXPECT_FALSE(arbiter_.RequestExit(walk_));
    EXPECT_TRUE(arbiter_.RequestExit(jump_));
    EXPECT_EQ(arbiter_.active(), nullptr);
    EXPECT_EQ(log_, (Log{"jump.exit", "behaviours.on", "any.exit"}));
    // The active one asking again to start changes nothing.
    arbiter_.RequestEnter(fall_, fall_);
    log_.clear();
    EXPECT_FALSE(arbiter_.RequestEnter(fall_, fall_));
    EXPECT_TRUE(log_.empty());
}
