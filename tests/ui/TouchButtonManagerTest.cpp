// The touch-button manager in the real city: its start layout, the action button's votes and
// sprites, the state rules of the neck and grab toggles, and the pause hiding every control.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "TestHost.h"
#include "engine/data/Resources.h"
#include "engine/render/Texture.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Canvas.h"
#include "flow/TimeScaleManager.h"
#include "player/VorrelManager.h"
#include "ui/TouchButtonManager.h"

namespace {

// Each test gets a freshly loaded city, and the action button's twelve sprite names are replaced
// with readable ones before the test body runs. The tests call the manager and read the controls
// back straight away without stepping a frame, so they also require every change to take effect
// inside the call.
class TouchButtonsInCity : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(t.StartSceneFile("City"));
        t.Step(2);
        m = TouchButtonManager::Instance();
        // A fatal failure here also keeps the test body from running, so the tests can use m
        // without checking it again.
        ASSERT_NE(m, nullptr);
        // Distinct sprites per reason, so a swap is visible.
        const char* names[] = {"Ride", "Gun", "Go", "Bread", "Treasure", "Key"};
        // These point at the manager's own strings, so the loop below writes into the manager
        // itself. The rows follow the reason numbers passed to ButtonSetActive_Action: row 4
        // becomes "Treasure_1" and "Treasure_2", which is what reason 4 must show.
        std::string* fields[][2] = {{&m->sprite_Ride_1, &m->sprite_Ride_2},         {&m->sprite_Gun_1, &m->sprite_Gun_2},
                                    {&m->sprite_Go_1, &m->sprite_Go_2},             {&m->sprite_Bread_1, &m->sprite_Bread_2},
                                    {&m->sprite_Treasure_1, &m->sprite_Treasure_2}, {&m->sprite_Key_1, &m->sprite_Key_2}};
        for (int i = 0; i < 6; ++i) {
            *fields[i][0] = std::string(names[i]) + "_1";
            *fields[i][1] = std::string(names[i]) + "_2";
        }
        // Taken from the control, not from the renamed fields, so it still holds the scene's
        // sprite and differs from "Ride_1".
        authoredIdle = m->touchButton_Action->idleSprite;
    }
    void SetState(DSTATE s) { VorrelManager::Instance()->CurrentSTATE.Value(s); }
    // Both flags must hold, so a false result doesn't tell which of them is off. The second
    // overload does the same for toggles, which are a separate type.
    static bool On(const engine::Ref<TouchButtonControl>& c) { return c->IsEnabled && c->shown(); }
    static bool On(const engine::Ref<TouchToggleControl>& c) { return c->IsEnabled && c->shown(); }

    TestHost t;
    TouchButtonManager* m = nullptr;
    std::string authoredIdle;
};

TEST_F(TouchButtonsInCity, StartsWithJumpDashAndAttackOnly) {
    EXPECT_TRUE(On(m->Button_Jump));
    EXPECT_TRUE(On(m->Button_Dash));
    EXPECT_TRUE(On(m->Button_Attack));
    for (auto* c : {&m->Button_Jump_Ragdoll, &m->Button_Action, &m->Button_Neck_Bread, &m->Button_Right, &m->Button_Up,
                    &m->Button_Left})
        EXPECT_FALSE(On(*c));
    EXPECT_FALSE(On(m->Button_Neck));
    EXPECT_FALSE(On(m->Button_Grab));
    // Both references lead to one control, so sprites read through either name agree.
    EXPECT_EQ(m->touchButton_Action.Get(), m->Button_Action.Get());
}

TEST_F(TouchButtonsInCity, ActionButtonShowsWhileAnyVoteHoldsAndWearsTheLastSwitchedOn) {
    m->ButtonSetActive_Action(true, 0);  // the first ride vote keeps the authored sprites
    EXPECT_TRUE(On(m->Button_Action));
    EXPECT_EQ(m->Button_Action->idleSprite, authoredIdle);

    // A second reason joins reason 0, and the newest one dresses the button.
    m->ButtonSetActive_Action(true, 4);
    EXPECT_EQ(m->Button_Action->idleSprite, "Treasure_1");
    EXPECT_EQ(m->Button_Action->pressedSprite, "Treasure_2");

    m->ButtonSetActive_Action(false, 4);  // off never changes the sprites
    EXPECT_TRUE(On(m->Button_Action));
    EXPECT_EQ(m->Button_Action->idleSprite, "Treasure_1");

    // Reason 0 is already on, yet switching it on again changes the sprites back to the ride pair.
    // The single switch-off that follows hides the button even though reason 0 was switched on
    // twice: a vote is a flag, not a count.
    m->ButtonSetActive_Action(true, 0);
    EXPECT_EQ(m->Button_Action->idleSprite, "Ride_1");
    m->ButtonSetActive_Action(false, 0);
    EXPECT_FALSE(On(m->Button_Action));

    struct Case { int index; const char* idle; };
    // The reasons not covered above. Each is switched off before the next, so only one vote stands
    // at a time.
    for (Case c : {Case{1, "Gun_1"}, Case{2, "Go_1"}, Case{3, "Bread_1"}, Case{5, "Key_1"}}) {
        m->ButtonSetActive_Action(true, c.index);
        EXPECT_EQ(m->Button_Action->idleSprite, c.idle) << c.index;
        m->ButtonSetActive_Action(false, c.index);
    }
}

TEST_F(TouchButtonsInCity, AnOutOfRangeReasonIsIgnoredWithALogLine) {
    // Valid reasons run from 0 to 5, so -1 and 6 sit just outside either end. The log is cleared
    // each round so that the count covers one call.
    for (int index : {-1, 6, 100}) {
        t.ClearLog();
        m->ButtonSetActive_Action(true, index);
        EXPECT_EQ(t.CountLogged("action button reason " + std::to_string(index) + " is out of range"), 1);
    }
    EXPECT_FALSE(m->actionActiveCheck());
    EXPECT_FALSE(On(m->Button_Action));
    EXPECT_EQ(m->currentActionIndex, 0);
}

TEST_F(TouchButtonsInCity, NeckAndGrabFollowTheDeerState) {
    // While riding, a request to show the neck toggle is refused; the same request succeeds in
    // Normal.
    SetState(DSTATE::Ride);
    m->ButtonSetActive_Neck(true);
    EXPECT_FALSE(On(m->Button_Neck));
    SetState(DSTATE::Normal);
    m->ButtonSetActive_Neck(true);
    EXPECT_TRUE(On(m->Button_Neck));
    SetState(DSTATE::Ride);  // hiding always works (the hub also hides it on Ride)
    m->ButtonSetActive_Neck(false);
    EXPECT_FALSE(On(m->Button_Neck));

    // A refused grab must leave dash in place, or the player would have neither control.
    SetState(DSTATE::Human);
    m->ButtonSetActive_Grab(true);
    EXPECT_FALSE(On(m->Button_Grab));
    EXPECT_TRUE(On(m->Button_Dash));

    SetState(DSTATE::Normal);
    m->ButtonSetActive_Grab(true);  // grab takes the dash button's place
    EXPECT_TRUE(On(m->Button_Grab));
    EXPECT_FALSE(On(m->Button_Dash));
    m->ButtonSetActive_Grab(false);
    EXPECT_FALSE(On(m->Button_Grab));
    EXPECT_TRUE(On(m->Button_Dash));

    // The get-up button replaces jump and dash together. Because the grab request made meanwhile
    // is dropped and not queued, ending the ragdoll brings back dash, not grab.
    m->ButtonSetActiove_Ragdoll(true);
    EXPECT_TRUE(On(m->Button_Jump_Ragdoll));
    EXPECT_FALSE(On(m->Button_Jump));
    EXPECT_FALSE(On(m->Button_Dash));
    m->ButtonSetActive_Grab(true);  // ignored while the get-up button is up
    EXPECT_FALSE(On(m->Button_Grab));
    m->ButtonSetActiove_Ragdoll(false);
    EXPECT_TRUE(On(m->Button_Jump));
    EXPECT_TRUE(On(m->Button_Dash));
    EXPECT_FALSE(On(m->Button_Jump_Ragdoll));
}

TEST_F(TouchButtonsInCity, DashWearsTheRobotPairWhileTheRobotIsRidden) {
    // The fixture renames only the action pairs, so the dash names are set here, before the call
    // that puts them on the button.
    m->sprite_Dash_1 = "Dash_1";
    m->sprite_Dash_2 = "Dash_2";
    m->sprite_Dash_Robo_1 = "Robo_1";
    m->sprite_Dash_Robo_2 = "Robo_2";
    m->ButtonDashChengeRobo(true);
    EXPECT_EQ(m->Button_Dash->idleSprite, "Robo_1");
    EXPECT_EQ(m->Button_Dash->pressedSprite, "Robo_2");
    m->ButtonDashChengeRobo(false);
    EXPECT_EQ(m->Button_Dash->idleSprite, "Dash_1");
}

TEST_F(TouchButtonsInCity, PauseHidesEveryControlAndResumeRestoresExactlyThoseShownBefore) {
    SetState(DSTATE::Normal);
    // Neck and action start hidden, so showing them first proves that resume restores the state at
    // the pause and not the start layout.
    m->ButtonSetActive_Neck(true);
    m->ButtonSetActive_Action(true, 2);
    auto* canvas = m->ButtonParent->GetComponent<engine::Canvas>();
    ASSERT_NE(canvas, nullptr);

    // The pause switches off the canvas on the shared parent.
    TimeScaleManager::ToZero();
    EXPECT_FALSE(canvas->enabled());
    EXPECT_FALSE(m->AllButtonsShown());
    TimeScaleManager::ToOne();
    EXPECT_TRUE(canvas->enabled());

    EXPECT_TRUE(On(m->Button_Neck));
    EXPECT_TRUE(On(m->Button_Action));
    EXPECT_TRUE(On(m->Button_Jump));
    // These were hidden before the pause; a resume that simply showed everything would fail here.
    EXPECT_FALSE(On(m->Button_Grab));
    EXPECT_FALSE(On(m->Button_Jump_Ragdoll));
    EXPECT_FALSE(On(m->Button_Up));
}

}  // namespace

namespace {

// The layout as authored: sixteen distinct drawn sprites that load, the action button and the
// dash toggle wearing the ride and dash pairs, and a pressed toggle showing its pressed form.
TEST(TouchLayoutInCity, TheSixteenSpritesAreDrawnAndWornByTheActionAndDashControls) {
    // Uses its own host instead of the fixture, which would overwrite twelve of the sixteen
    // authored names.
    TestHost t;
    ASSERT_TRUE(t.StartSceneFile("City"));
    t.Step(2);
    TouchButtonManager* m = TouchButtonManager::Instance();
    ASSERT_NE(m, nullptr);
    const std::string* sprites[] = {&m->sprite_Ride_1,     &m->sprite_Ride_2,     &m->sprite_Gun_1,
                                    &m->sprite_Gun_2,      &m->sprite_Go_1,       &m->sprite_Go_2,
                                    &m->sprite_Bread_1,    &m->sprite_Bread_2,    &m->sprite_Treasure_1,
                                    &m->sprite_Treasure_2, &m->sprite_Dash_1,     &m->sprite_Dash_2,
                                    &m->sprite_Dash_Robo_1, &m->sprite_Dash_Robo_2, &m->sprite_Key_1,
                                    &m->sprite_Key_2};
    // A set drops duplicates, so a size of 16 at the end means no two fields share a sprite.
    std::set<std::string> distinct;
    for (const std::string* s : sprites) {
        ASSERT_FALSE(s->empty());
        distinct.insert(*s);
        auto texture = engine::Texture::Load(*s);
        ASSERT_NE(texture, nullptr) << *s;
        EXPECT_EQ(texture->width(), 128);
    }
    EXPECT_EQ(distinct.size(), 16u);
    // The ride pair is worn before any vote, which is why a first ride vote can leave the sprites
    // untouched.
    EXPECT_EQ(m->Button_Action->idleSprite, m->sprite_Ride_1);
    EXPECT_EQ(m->Button_Action->pressedSprite, m->sprite_Ride_2);
    EXPECT_EQ(m->Button_Dash->idleSprite, m->sprite_Dash_1);
    // idleSprite is the control's setting and image->sprite is what its image holds; a swap has to
    // reach both.
    EXPECT_EQ(m->Button_Dash->image->sprite, m->sprite_Dash_1);
    m->ButtonDashChengeRobo(true);
    EXPECT_EQ(m->Button_Dash->image->sprite, m->sprite_Dash_Robo_1);
}

}  // namespace
