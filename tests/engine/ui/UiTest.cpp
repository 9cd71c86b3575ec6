// UI behaviour on a headless host: layout, pointer routing, canvas groups, authored event
// lists, the localisation table and the game-facing widgets.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "UiTestSupport.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Transform.h"
#include "engine/data/Localization.h"
#include "engine/platform/Screen.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiModule.h"
#include "engine/ui/UiTweens.h"
#include "engine/ui/Widgets.h"

using namespace engine;

namespace {

// Gives null when no object is found or when it lacks the component. SceneObject::Find passes over
// inactive objects, so a hidden one counts as not found.
template <class T>
T* On(const char* name) {
    SceneObject* o = SceneObject::Find(name);
    return o ? o->GetComponent<T>() : nullptr;
}

// `fields` is a complete JSON object, braces included.
std::string Rect(const char* name, const char* fields) {
    return std::string(R"({"name": ")") + name + R"(", "components": [{"type": "RectTransform", "fields": )" + fields + "}]}";
}

}  // namespace

// ---- layout ----

TEST(UiLayout, AnchorsAndPivotsPlaceBoxesAtTwoScreenSizes) {
    // TopRight hangs its top-right corner 5 in from the screen's, Inset stretches with a margin,
    // LeftHalf is measured against Inset rather than the screen, and Centre keeps the default
    // anchors in the middle.
    const char* scene = R"({"objects": [{"name": "Canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas"}],
      "children": [
        {"name": "TopRight", "components": [{"type": "RectTransform", "fields": {"anchorMin": [1, 1], "anchorMax": [1, 1],
           "pivot": [1, 1], "anchoredPosition": [-5, -5], "sizeDelta": [40, 20]}}]},
        {"name": "Inset", "components": [{"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1],
           "sizeDelta": [-20, -20]}}],
         "children": [{"name": "LeftHalf", "components": [{"type": "RectTransform", "fields": {"anchorMin": [0, 0],
           "anchorMax": [0.5, 1], "pivot": [0, 0], "sizeDelta": [0, 0]}}]}]},
        {"name": "Centre", "components": [{"type": "RectTransform", "fields": {"anchoredPosition": [10, 0], "sizeDelta": [30, 30]}}]}
      ]}]})";
    struct Case {
        int w, h;
        const char* name;
        // At 200 x 100, Inset is 200 - 20 = 180 wide and centred, so x runs 10..190; half of that
        // puts LeftHalf at 10..100. TopRight ends at 195 and starts 40 before it. Centre lies
        // around 100 + 10, 15 to each side: 95..125.
        float x0, y0, x1, y1;  // expected screen box
    };
    const Case cases[] = {
        {200, 100, "TopRight", 155, 75, 195, 95},  {400, 300, "TopRight", 355, 275, 395, 295},
        {200, 100, "Inset", 10, 10, 190, 90},      {400, 300, "Inset", 10, 10, 390, 290},
        {200, 100, "LeftHalf", 10, 10, 100, 90},   {400, 300, "LeftHalf", 10, 10, 200, 290},
        {200, 100, "Centre", 95, 35, 125, 65},     {400, 300, "Centre", 195, 135, 225, 165},
    };
    for (const Case& c : cases) {
        // The screen size is part of the host's configuration, so each case starts a host of its
        // own.
        TestHost t(UiConfig(c.w, c.h));
        ASSERT_TRUE(t.Start(scene));
        t.Step();
        RectTransform* rt = On<RectTransform>(c.name);
        ASSERT_NE(rt, nullptr);
        // Corner 0 is the lower left and corner 2 the upper right, which is enough to fix an
        // upright box.
        auto corners = rt->GetWorldCorners();
        SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(c.w) + "x" + std::to_string(c.h));
        EXPECT_NEAR(corners[0].x, c.x0, 1e-3);
        EXPECT_NEAR(corners[0].y, c.y0, 1e-3);
        EXPECT_NEAR(corners[2].x, c.x1, 1e-3);
        EXPECT_NEAR(corners[2].y, c.y1, 1e-3);
    }
}

TEST(UiLayout, ScaleWithScreenSizeBlendsWidthAndHeight) {
    struct Case {
        int w, h;
        float match, scale;
    };
    // 1600 x 600 against 800 x 600 gives a width ratio of 2 and a height ratio of 1. Match 0 takes
    // the width, 1 the height, and 0.5 their geometric mean, sqrt(2 * 1), not the plain average of
    // 1.5.
    const Case cases[] = {{400, 300, 0, 0.5f}, {1600, 600, 0, 2}, {1600, 600, 1, 1}, {1600, 600, 0.5f, std::sqrt(2.0f)}};
    for (const Case& c : cases) {
        TestHost t(UiConfig(c.w, c.h));
        ASSERT_TRUE(t.Start(std::string(R"({"objects": [{"name": "Canvas", "components": [{"type": "RectTransform"},
          {"type": "Canvas", "fields": {"scaleMode": "ScaleWithScreenSize", "referenceResolution": [800, 600],
           "matchWidthOrHeight": )") + std::to_string(c.match) + R"(}}], "children": [)" +
                            Rect("Box", R"({"anchorMin": [1, 0], "anchorMax": [1, 0], "pivot": [1, 0], "sizeDelta": [100, 50]})") +
                            "]}]}"));
        t.Step();
        EXPECT_NEAR(On<Canvas>("Canvas")->scale(), c.scale, 1e-4);
        auto corners = On<RectTransform>("Box")->GetWorldCorners();
        EXPECT_NEAR(corners[2].x, static_cast<float>(c.w), 1e-2);  // pinned to the right edge
        // Corners are in screen pixels, so 100 canvas units measure 200 pixels at scale 2.
        EXPECT_NEAR(corners[2].x - corners[0].x, 100 * c.scale, 1e-2);
    }
}

TEST(UiLayout, MovingTheTransformIsKeptAsAnchoredPosition) {
    TestHost t(UiConfig(200, 100));
    ASSERT_TRUE(t.Start(R"({"objects": [{"name": "Canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas"}],
      "children": [)" + Rect("Box", R"({"sizeDelta": [10, 10]})") + "]}]}"));
    t.Step();
    RectTransform* box = On<RectTransform>("Box");
    // Moves the object past the layout, as game code might. With anchors and pivot in the middle,
    // the local position and the anchored position are the same numbers.
    box->transform()->SetLocalPosition({20, 5, 0});
    // The move is read back into anchoredPosition during the frame; layout must not put the box
    // back where it was.
    t.Step();
    EXPECT_EQ(box->anchoredPosition, (Vector2{20, 5}));
    DoAnchorPos(box, {-30, 0}, 0.1f);
    t.Step(10);
    // The screen's middle at 100, the tween's end at -30, and half of the box's width of 10 give a
    // left edge at 65.
    EXPECT_NEAR(box->GetWorldCorners()[0].x, 100 - 30 - 5, 1e-3);
}

// ---- pointer routing ----

namespace {
// Two overlapping buttons (Back under Front) and a cover panel with a canvas group on top of
// both; `coverBlocks` sets the group's blocksRaycasts, `coverActive` whether it is there.
std::string Overlap(bool coverActive, bool coverBlocks, bool frontInteractable = true) {
    // Both buttons are 80 x 80 in the middle, so on a 200 x 200 screen each spans 60..140. They
    // call different methods, which tells the test which one was clicked.
    auto button = [](const char* name, const char* method, bool interactable) {
        return std::string(R"({"name": ")") + name + R"(", "components": [{"type": "RectTransform", "fields": {"sizeDelta": [80, 80]}},
          {"type": "Image"}, {"type": "Button", "fields": {"targetGraphic": ".", "interactable": )" +
               (interactable ? "true" : "false") + R"(, "onClick": [{"target": "/Counter", "component": "ClickCounter", "method": ")" +
               method + R"("}]}}]})";
    };
    // Later siblings are drawn over earlier ones and are hit first, so the order Back, Front,
    // Cover matters.
    return std::string(R"({"objects": [{"name": "Counter", "components": [{"type": "ClickCounter"}]},
      {"name": "Canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas"}], "children": [)") +
           button("Back", "Hit", true) + "," + button("Front", "Say", frontInteractable) +
           R"(, {"name": "Cover", "active": )" + (coverActive ? "true" : "false") +
           R"(, "components": [{"type": "RectTransform", "fields": {"sizeDelta": [200, 200]}}, {"type": "Image", "fields": {"color": [0, 0, 0, 0.5]}},
              {"type": "CanvasGroup", "fields": {"blocksRaycasts": )" + (coverBlocks ? "true" : "false") + "}}]}]}]}";
}
}  // namespace

TEST(UiPointer, ClickGoesToTheTopWidgetAndNotThroughABlockingGroup) {
    ClickCounter::RegisterForTests();
    struct Case {
        bool coverActive, coverBlocks;
        int backHits;
        bool frontClicked;
    };
    // Front's onClick calls Say with no argument: a click leaves `said` empty but counts as set.
    const Case cases[] = {{false, false, 0, true}, {true, true, 0, false}, {true, false, 0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("cover ") + (c.coverActive ? "on" : "off") + (c.coverBlocks ? ", blocking" : ""));
        TestHost t(UiConfig(200, 200));
        ASSERT_TRUE(t.Start(Overlap(c.coverActive, c.coverBlocks)));
        t.Step();
        ClickCounter* k = On<ClickCounter>("Counter");
        // A click on Front leaves an empty string, so the field needs a non-empty value first for
        // the click to show.
        k->said = "unset";
        auto hits = EventSystem::RaycastAll({100, 100});
        ASSERT_FALSE(hits.empty());
        // The hit list starts with the topmost element. A cover that does not block is left out of
        // first place although it is still drawn.
        EXPECT_EQ(hits.front().gameObject->name(), c.coverActive && c.coverBlocks ? "Cover" : "Front");
        Click(t, 100, 100);
        // Zero in every case: Back lies wholly under Front, and a click is not passed down to it.
        EXPECT_EQ(k->hits, c.backHits);
        EXPECT_EQ(k->said.empty(), c.frontClicked);
        // A click also selects the widget. The cover has nothing selectable on it, so a blocked
        // click leaves no selection.
        EXPECT_EQ(EventSystem::currentSelectedGameObject(),
                  c.coverActive && c.coverBlocks ? nullptr : SceneObject::Find("Front"));
    }
}

TEST(UiPointer, ReleaseOutsideThePressedWidgetIsNoClickAndTouchesClickToo) {
    ClickCounter::RegisterForTests();
    TestHost t(UiConfig(200, 200));
    ASSERT_TRUE(t.Start(Overlap(false, false)));
    t.Step();
    ClickCounter* k = On<ClickCounter>("Counter");
    k->said = "unset";
    PointerScript s;
    // Press on Front, drag to the corner with the button held, release there. (5, 5) is outside
    // both buttons, so press and release do not meet on one widget.
    s.Mouse(1, 100, 100, 1).Mouse(2, 5, 5).Mouse(3, 5, 5, 0).Play(t);
    t.Step(3);
    EXPECT_EQ(k->said, "unset");
    PointerScript touch;
    touch.Touch(1, 0, 100, 100, true).Touch(2, 0, 100, 100, false).Play(t);
    t.Step(3);
    // The same press and release made by a finger on one spot does click, leaving the empty
    // string.
    EXPECT_TRUE(k->said.empty());
    // A lifted finger is no longer over anything, even though its last position was on a button.
    EXPECT_FALSE(EventSystem::IsPointerOverGameObject(0));
}

TEST(UiPointer, CanvasGroupAlphaMultipliesAndInteractableOffStopsClicksAndTints) {
    ClickCounter::RegisterForTests();
    TestHost t(UiConfig(200, 200));
    ASSERT_TRUE(t.Start(R"({"objects": [{"name": "Counter", "components": [{"type": "ClickCounter"}]},
      {"name": "Canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas"}], "children": [
        {"name": "Group", "components": [{"type": "RectTransform"}, {"type": "CanvasGroup", "fields": {"alpha": 0.5}}], "children": [
          {"name": "Inner", "components": [{"type": "RectTransform"}, {"type": "CanvasGroup", "fields": {"alpha": 0.5}}], "children": [
            {"name": "Button", "components": [{"type": "RectTransform", "fields": {"sizeDelta": [50, 50]}}, {"type": "Image"},
              {"type": "Button", "fields": {"targetGraphic": ".", "onClick": [{"target": "/Counter", "method": "Hit"}]}}]}]}]}]}]})"));
    t.Step();
    // One entry, because the button's image is the single graphic; the groups draw nothing
    // themselves.
    const auto& entries = UiModule::Current()->Layout();
    ASSERT_EQ(entries.size(), 1u);
    // Nested groups multiply: 0.5 * 0.5.
    EXPECT_FLOAT_EQ(entries[0].alpha, 0.25f);
    ClickCounter* k = On<ClickCounter>("Counter");
    Click(t, 100, 100);
    EXPECT_EQ(k->hits, 1);

    // Switches the group off and leaves the button's own flag alone, so what follows comes from
    // the parent.
    On<CanvasGroup>("Inner")->interactable = false;
    Click(t, 100, 100);
    // Still 1 from the first click.
    EXPECT_EQ(k->hits, 1);
    Button* b = On<Button>("Button");
    EXPECT_FALSE(b->IsInteractable());
    // The disabled tint is checked after a further frame, not straight after the group changes.
    t.Step();
    EXPECT_EQ(On<Image>("Button")->tint(), b->colors.disabledColor);
}

TEST(UiPointer, HoverAndPressTintTheTargetGraphic) {
    ClickCounter::RegisterForTests();
    TestHost t(UiConfig(200, 200));
    ASSERT_TRUE(t.Start(Overlap(false, false)));
    PointerScript s;
    // Hover in the first frame and press in the second, so one step shows one state.
    s.Mouse(1, 100, 100).Mouse(2, 100, 100, 1).Play(t);
    t.Step();
    Button* front = On<Button>("Front");
    Image* img = On<Image>("Front");
    EXPECT_TRUE(front->IsHighlighted());
    EXPECT_EQ(img->tint(), front->colors.highlightedColor);
    t.Step();
    // Pressed wins over highlighted, although the pointer is still on the button.
    EXPECT_EQ(img->tint(), front->colors.pressedColor);
}

// A pointer that stays still is not tested again, but what changes under it is still seen:
// the element in front going away, coming back, or moving off the pointer.
TEST(UiPointer, AStillPointerSeesTheLayoutChangeUnderIt) {
    ClickCounter::RegisterForTests();
    TestHost t(UiConfig(200, 200));
    ASSERT_TRUE(t.Start(Overlap(false, false)));
    PointerScript s;
    // The last pointer event of the test: later changes of highlight come from the layout alone.
    s.Mouse(1, 100, 100).Play(t);
    t.Step(3);
    Button* front = On<Button>("Front");
    Button* back = On<Button>("Back");
    ASSERT_TRUE(front->IsHighlighted());
    // Kept as a pointer because Find would not return it while it is inactive.
    SceneObject* f = SceneObject::Find("Front");
    f->SetActive(false);
    t.Step(2);
    EXPECT_FALSE(front->IsHighlighted());
    EXPECT_TRUE(back->IsHighlighted());
    f->SetActive(true);
    t.Step(2);
    EXPECT_TRUE(front->IsHighlighted());
    // Shifts Front's box to x 360..440, off the screen but still active, which leaves Back under
    // the pointer.
    f->GetComponent<RectTransform>()->anchoredPosition = {300, 0};
    t.Step(2);
    EXPECT_FALSE(front->IsHighlighted());
    EXPECT_TRUE(back->IsHighlighted());
}

// ---- authored event lists ----

TEST(UiEvents, CallsAreResolvedAtLoadWithArgumentsAndUnknownOnesOnlyWarn) {
    ClickCounter::RegisterForTests();
    TestHost t(UiConfig(128, 128));
    ASSERT_TRUE(t.Start(R"({"objects": [{"name": "Counter", "components": [{"type": "ClickCounter"}]},
      {"name": "Panel", "active": false},
      {"name": "B", "components": [{"type": "Button", "fields": {"onClick": [
        {"target": "/Counter", "component": "ClickCounter", "method": "Add", "mode": "Int", "intArgument": 3},
        {"target": "/Counter", "component": "ClickCounter", "method": "Add", "mode": "Float", "floatArgument": 2.9},
        {"target": "/Counter", "method": "Say", "mode": "String", "stringArgument": "やあ"},
        {"target": "/Panel", "component": "GameObject", "method": "SetActive", "mode": "Bool", "boolArgument": true},
        {"target": "/Counter", "component": "ClickCounter", "method": "Missing"},
        {"target": "/Counter", "component": "Button", "method": "Hit"},
        {"target": "/Nobody", "method": "Hit"}]}}]}]})"));
    // Calls are counted from 0 in the order of the list, so the three bad ones are 4, 5 and 6.
    // They are reported at load, before anything is clicked.
    EXPECT_TRUE(t.Logged("call 4 (ClickCounter.Missing): unknown method"));
    EXPECT_TRUE(t.Logged("call 5 (Button.Hit): nothing on \"Counter\" receives it"));
    EXPECT_TRUE(t.Logged("call 6 (Hit): no target object"));
    SceneObject* b = SceneObject::Find("B");
    // Runs the click on the object directly; B has no canvas or box that a pointer could hit.
    EXPECT_TRUE(EventSystem::ExecuteClick(b));
    ClickCounter* k = On<ClickCounter>("Counter");
    // 3 from the Int call plus 2 from the Float call, whose 2.9 is cut to a whole number.
    EXPECT_EQ(k->added, 5);
    // This call names no component, so the receiver is found by the method name on the target.
    EXPECT_EQ(k->said, "やあ");
    // The two calls to Hit had no valid receiver, and neither ended up on the counter.
    EXPECT_EQ(k->hits, 0);
    // Find returns active objects, so finding Panel proves that it was switched on; the path had
    // resolved while it was still inactive.
    EXPECT_NE(SceneObject::Find("Panel"), nullptr);  // switched on by the built-in SetActive
    // False because nothing on Counter takes a click.
    EXPECT_FALSE(EventSystem::ExecuteClick(SceneObject::Find("Counter")));
}

TEST(UiEvents, AnimationEventsAndEventListsShareTheMethodTable) {
    ClickCounter::RegisterForTests();
    TestHost t(UiConfig(64, 64));
    ASSERT_TRUE(t.Start(R"({"objects": [{"name": "Counter", "components": [{"type": "ClickCounter"}]}]})"));
    SceneObject* c = SceneObject::Find("Counter");
    EXPECT_TRUE(Methods::HasReceiver(*c, "Add"));
    // Returns how many receivers took the call. The bool becomes the int 1 that Add receives.
    EXPECT_EQ(Methods::Dispatch(*c, "Add", MethodArg::Of(true)), 1);
    EXPECT_EQ(Methods::Dispatch(*c, "Add", MethodArg::Of(1e30f)), 1);  // out of int range: 0, not undefined
    // 1 from the bool and 0 from the float that does not fit.
    EXPECT_EQ(c->GetComponent<ClickCounter>()->added, 1);
}

// ---- widgets ----

TEST(UiWidgets, SliderFollowsPressAndDragAndReportsItsValue) {
    ClickCounter::RegisterForTests();
    TestHost t(UiConfig(128, 128));
    ASSERT_TRUE(t.Start(ReadFixture("scenes/UiFixture.json")));
    t.Step();
    Slider* s = On<Slider>("Slider");
    ASSERT_NE(s, nullptr);
    EXPECT_FLOAT_EQ(s->value, 0.25f);
    // The fill shows the value by its right anchor, so a quarter of the track is filled at 0.25.
    EXPECT_FLOAT_EQ(On<RectTransform>("Fill")->anchorMax.x, 0.25f);
    // The slider spans x 14..114 at y 56..72.
    PointerScript p;
    // x 89 is 75 along a track of 100, which gives 0.75. x 114 is its end, and 200 lies far beyond
    // it with the button still held.
    p.Mouse(1, 89, 64, 1).Mouse(2, 114, 64).Mouse(3, 200, 64).Mouse(4, 200, 64, 0).Play(t);
    // One step plays the press alone, so the value must follow it before any drag.
    t.Step();
    EXPECT_NEAR(s->value, 0.75f, 1e-4);
    // The counter heard the same value through the slider's event.
    EXPECT_NEAR(On<ClickCounter>("Counter")->level, 0.75f, 1e-4);
    t.Step(3);
    EXPECT_FLOAT_EQ(s->value, 1.0f);  // dragged past the end: clamped
    s->wholeNumbers = true;
    // Raised before the value is set, so 3.6 is in range and is rounded to 4, not cut to 3 or held
    // at 1.
    s->maxValue = 10;
    s->SetValue(3.6f);
    EXPECT_FLOAT_EQ(s->value, 4);
}

TEST(UiWidgets, ToggleDropdownScrollbarAndHpBar) {
    TestHost t(UiConfig(128, 128));
    ASSERT_TRUE(t.Start(R"({"objects": [{"name": "Canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas"}], "children": [
      {"name": "Check", "components": [{"type": "RectTransform"}, {"type": "Image"}]},
      {"name": "Toggle", "components": [{"type": "RectTransform", "fields": {"sizeDelta": [20, 20]}}, {"type": "Image"},
         {"type": "Toggle", "fields": {"isOn": false, "graphic": "../Check"}}]},
      {"name": "Caption", "components": [{"type": "RectTransform"}, {"type": "Text"}]},
      {"name": "List", "active": false, "components": [{"type": "RectTransform"}]},
      {"name": "Drop", "components": [{"type": "RectTransform"}, {"type": "Dropdown", "fields": {"options": ["English", "日本語"],
         "captionText": "../Caption", "list": "../List"}}]},
      {"name": "Handle", "components": [{"type": "RectTransform"}]},
      {"name": "Bar", "components": [{"type": "RectTransform"}, {"type": "Scrollbar", "fields": {"handleRect": "../Handle", "size": 0.5, "numberOfSteps": 3}}]},
      {"name": "Fill", "components": [{"type": "RectTransform"}, {"type": "Image", "fields": {"type": "Filled"}}]},
      {"name": "Hp", "components": [{"type": "HpBar", "fields": {"fill": "../Fill"}}]}]}]})"));
    t.Step();
    // A toggle that starts off hides its check mark by disabling the image, not the object, so On
    // can still find it.
    EXPECT_FALSE(On<Image>("Check")->enabled());
    EXPECT_TRUE(EventSystem::ExecuteClick(SceneObject::Find("Toggle")));
    EXPECT_TRUE(On<Toggle>("Toggle")->isOn);
    EXPECT_TRUE(On<Image>("Check")->enabled());

    Dropdown* d = On<Dropdown>("Drop");
    // The caption shows option 0 from the start, before anything is chosen.
    EXPECT_EQ(On<Text>("Caption")->text, "English");
    // Clicking the dropdown opens its list, which was inactive until now.
    EventSystem::ExecuteClick(SceneObject::Find("Drop"));
    EXPECT_TRUE(SceneObject::Find("List") != nullptr);
    d->SetValue(7);
    // Two options, so 7 is clamped to the last index, 1.
    EXPECT_EQ(d->value, 1);
    EXPECT_EQ(On<Text>("Caption")->text, "日本語");
    EXPECT_EQ(SceneObject::Find("List"), nullptr);  // hidden again

    Scrollbar* bar = On<Scrollbar>("Bar");
    bar->SetValue(0.7f);
    // Three steps allow 0, 0.5 and 1, and 0.7 is nearest to 0.5.
    EXPECT_FLOAT_EQ(bar->value, 0.5f);
    // A handle of size 0.5 has the other half of the bar to travel, so it starts at 0.5 * (1 -
    // 0.5) = 0.25.
    EXPECT_FLOAT_EQ(On<RectTransform>("Handle")->anchorMin.x, 0.25f);

    HpBar* hp = On<HpBar>("Hp");
    hp->SetValue(40);
    // 40 out of the default maximum of 100, the same maximum that holds 250 down below.
    EXPECT_FLOAT_EQ(On<Image>("Fill")->fillAmount, 0.4f);
    hp->SetValue(250);
    EXPECT_FLOAT_EQ(hp->currentValue(), 100);
}

TEST(UiWidgets, DamageNumbersUseTheShortScientificForm) {
    struct Case {
        double v;
        const char* text;
    };
    // Below a thousand the fraction goes: 42.4 gives "42". Above that two decimals are kept and
    // trailing zeros dropped: 1.23K, 1.5K. 999999 would round to 1000K, so it moves up to 1M.
    // 1.23e16 is beyond the suffixes and is written with an exponent.
    const Case cases[] = {{0, "0"},       {42.4, "42"},      {999, "999"},   {1234, "1.23K"},       {1500, "1.5K"},
                          {999999, "1M"}, {2500000, "2.5M"}, {3e9, "3B"},    {7.5e12, "7.5T"},      {1.23e16, "1.23e+16"}};
    for (const Case& c : cases) EXPECT_EQ(FormatShortNumber(c.v), c.text) << c.v;
}

TEST(UiWidgets, DamageNumbersFadeOverTheirLifetimeAndFollowersTrackTheirTarget) {
    TestHost t(UiConfig(128, 128));
    ASSERT_TRUE(t.Start(R"({"objects": [
      {"name": "Cam", "tag": "MainCamera", "transform": {"position": [0, 0, -10]}, "components": [{"type": "Camera"}]},
      {"name": "Enemy"},
      {"name": "Canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas"}], "children": [
        {"name": "Numbers", "components": [{"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}},
          {"type": "DamageNumberLayer", "fields": {"raycastTarget": false, "styles": [{"name": "default", "lifetime": 0.5}]}}]},
        {"name": "Bar", "components": [{"type": "RectTransform", "fields": {"sizeDelta": [20, 4]}},
          {"type": "FollowTarget", "fields": {"target": "/Enemy", "screenOffset": [0, 10]}}]}]}]})"));
    DamageNumberLayer* layer = On<DamageNumberLayer>("Numbers");
    // Uses the style authored in the scene, whose lifetime is 0.5 seconds.
    layer->Spawn(SceneObject::Find("Enemy")->transform(), 1234, "default");
    t.Step();
    EXPECT_EQ(layer->activeCount(), 1);
    // Enemy is at the origin, straight ahead of the camera, so it projects to the middle of the
    // screen, (64, 64). The screen offset of 10 lifts the bar to y 74.
    Vector3 p = SceneObject::Find("Bar")->transform()->position();
    EXPECT_NEAR(p.x, 64, 1e-3);
    EXPECT_NEAR(p.y, 74, 1e-3);
    // Long enough to outlast the lifetime, after which the number no longer counts as active.
    t.Step(40);
    EXPECT_EQ(layer->activeCount(), 0);
}

// ---- localisation ----

TEST(UiLocalization, LabelsFollowTheLanguageAndAMissingKeyShowsItselfAndLogsOnce) {
    TestHost t(UiConfig(128, 128));
    ASSERT_TRUE(t.Start(R"({"objects": [
      {"name": "Start", "components": [{"type": "Text"}, {"type": "LocalizedText", "fields": {"key": "Start"}}]},
      {"name": "Odd", "components": [{"type": "Text"}, {"type": "LocalizedText", "fields": {"key": "NoSuchKey"}}]}]})"));
    EXPECT_EQ(Localization::languages().size(), 4u);
    EXPECT_EQ(Localization::language(), "English");
    EXPECT_EQ(On<Text>("Start")->text, "Start");
    EXPECT_EQ(On<Text>("Odd")->text, "NoSuchKey");
    EXPECT_TRUE(Localization::SetLanguage("日本語"));
    // Labels already in the scene change inside SetLanguage; no step is needed.
    EXPECT_EQ(On<Text>("Start")->text, "スタート");
    EXPECT_EQ(On<Text>("Odd")->text, "NoSuchKey");
    EXPECT_FALSE(Localization::SetLanguage("Klingon"));
    // A refused language leaves the current one in place.
    EXPECT_EQ(Localization::language(), "日本語");
    // The label has already missed this key in this language, so asking again must not add a
    // second log line.
    Localization::Get("NoSuchKey");
    EXPECT_EQ(t.CountLogged("no text for key \"NoSuchKey\" in 日本語"), 1);
}

TEST(UiLocalization, RichTextTagsMakeRunsAndUnknownTagsStayText) {
    // A new run starts where the style changes: plain a, bold b, coloured c, larger d, then plain
    // again. The unknown <x> is kept as text and joins the e after it, which makes five.
    auto runs = ParseRichText("a<b>b</b><color=#FF000080>c</color><size=30>d</size><x>e", true, {1, 1, 1, 1}, 14, false);
    ASSERT_EQ(runs.size(), 5u);
    EXPECT_EQ(runs[0].text, U"a");
    EXPECT_TRUE(runs[1].bold);
    // The last two hex digits are the alpha: 80 is 128 of 255.
    EXPECT_EQ(runs[2].color, (Color{1, 0, 0, 128 / 255.0f}));
    EXPECT_FLOAT_EQ(runs[3].size, 30);
    EXPECT_EQ(runs[4].text, U"<x>e");
    // With rich text off the tags are ordinary characters, and the string stays in one run.
    EXPECT_EQ(ParseRichText("<b>x</b>", false, {1, 1, 1, 1}, 14, false)[0].text, U"<b>x</b>");
}

// ---- tweens ----

TEST(UiTweens, WidgetAndAudioTweensMoveTheirValueAndDieWithTheObject) {
    TestHost t(UiConfig(64, 64));
    ASSERT_TRUE(t.Start(R"({"objects": [{"name": "Canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas"}],
      "children": [{"name": "Img", "components": [{"type": "RectTransform"}, {"type": "Image", "fields": {"type": "Filled"}},
                                                  {"type": "AudioSource"}]}]}]})"));
    Image* img = On<Image>("Img");
    AudioSource* src = On<AudioSource>("Img");
    EXPECT_TRUE(DoFade(img, 0, 0.1f).IsActive());
    EXPECT_TRUE(DoFillAmount(img, 0.5f, 0.1f).IsActive());
    // The same name works on an audio source, where it moves the volume instead of an alpha.
    EXPECT_TRUE(DoFade(src, 0.25f, 0.1f).IsActive());
    t.Step(10);
    EXPECT_NEAR(img->color.a, 0, 1e-4);
    EXPECT_NEAR(img->fillAmount, 0.5f, 1e-4);
    EXPECT_NEAR(src->volume(), 0.25f, 1e-4);
    // Five seconds, so it is certain to be running when the object is destroyed.
    Tween longer = DoColor(img, {0, 0, 0, 1}, 5);
    EXPECT_TRUE(longer.IsActive());
    Destroy(SceneObject::Find("Img"));
    // The object's tweens are checked after the frame that follows Destroy, not straight after the
    // call.
    t.Step();
    EXPECT_FALSE(longer.IsActive());
    // The cast picks the overload for graphics; a bare nullptr would fit the audio one as well. A
    // null target gives an invalid tween, not a crash.
    EXPECT_FALSE(DoFade(static_cast<Graphic*>(nullptr), 1, 1).Valid());
}

namespace {

// Whether any triangle of the mesh covers point p.
bool Covers(const UiMesh& mesh, Vector2 p) {
    // Each three vertices form a separate triangle; the bound i + 2 leaves out an incomplete group
    // at the end.
    for (const auto& part : mesh.parts)
        for (size_t i = 0; i + 2 < part.vertices.size(); i += 3) {
            const auto &a = part.vertices[i], &b = part.vertices[i + 1], &c = part.vertices[i + 2];
            // The cross product of the edge u to v with the line from u to p: positive when p is
            // to the left of the edge, negative to the right, zero on its line.
            auto side = [&](const OverlayVertex& u, const OverlayVertex& v) {
                return (v.x - u.x) * (p.y - u.y) - (v.y - u.y) * (p.x - u.x);
            };
            float s1 = side(a, b), s2 = side(b, c), s3 = side(c, a);
            // Inside means the same side of all three edges. Both signs are accepted because a
            // triangle may wind either way, and a point on an edge counts as covered.
            if ((s1 >= 0 && s2 >= 0 && s3 >= 0) || (s1 <= 0 && s2 <= 0 && s3 <= 0)) return true;
        }
    return false;
}

TEST(UiWidgets, RadialFillsSweepTheirOwnRangeAboutTheirPivot) {
    TestHost t;
    ASSERT_TRUE(t.StartEmpty());
    auto* image = SceneObject::Create("Fill")->AddComponent<Image>();
    image->type = ImageType::Filled;
    // Half of the method's own range: 45 degrees of a quarter, 90 of a half, 180 of a full turn.
    image->fillAmount = 0.5f;
    struct Case {
        const char* name;
        FillMethod method;
        int origin;
        bool clockwise;
        // Points in the 100 x 100 box, one on each side of the fill's edge. For the quarter from
        // bottom-left that edge is the diagonal: (90, 10) is below it and (10, 90) above, so
        // reversing the direction swaps them.
        Vector2 inside, outside;
    } cases[] = {
        {"quarter from bottom-left, counter-clockwise", FillMethod::Radial90, 0, false, {90, 10}, {10, 90}},
        {"quarter from bottom-left, clockwise", FillMethod::Radial90, 0, true, {10, 90}, {90, 10}},
        {"quarter from top-right", FillMethod::Radial90, 2, false, {10, 90}, {90, 10}},
        {"half from the bottom edge", FillMethod::Radial180, 0, false, {90, 50}, {10, 50}},
        {"half from the left edge", FillMethod::Radial180, 1, false, {50, 10}, {50, 90}},
        {"full turn from the bottom", FillMethod::Radial360, 0, false, {90, 50}, {10, 50}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One image serves every case, so all three settings are written each time and none is
        // left from the case before.
        image->fillMethod = c.method;
        image->fillOrigin = c.origin;
        image->fillClockwise = c.clockwise;
        UiMesh mesh;
        // Builds straight into a new mesh, past the one MeshFor keeps, with the box given here and
        // no layout involved.
        image->Build(mesh, {0, 0, 100, 100}, {1, 1, 1, 1});
        EXPECT_TRUE(Covers(mesh, c.inside));
        EXPECT_FALSE(Covers(mesh, c.outside));
    }
}

}  // namespace
