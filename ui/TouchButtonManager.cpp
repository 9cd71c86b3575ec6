/*
 * Turns requests from gameplay and UI code into the visibility and sprites of single touch
 * controls. Start sets the basic layout, and later calls swap controls in and out for ragdoll,
 * grabbing and the civil buttons. The action button is shared by several reasons: each holds its
 * own vote, and the newest raised reason picks the sprites. Whole-layer switching goes through the
 * canvas instead and leaves these states and votes alone. Controls that are not assigned are
 * skipped.
 */
#include "ui/TouchButtonManager.h"

#include "engine/core/Log.h"
#include "engine/ui/Canvas.h"
#include "framework/Enums.h"
#include "player/VorrelManager.h"

void TouchButtonManager::Describe(engine::Schema<TouchButtonManager>& s) {
    s.Field("ButtonParent", &TouchButtonManager::ButtonParent);
    s.Field("Stick", &TouchButtonManager::Stick);
    s.Field("Button_Jump", &TouchButtonManager::Button_Jump);
    s.Field("Button_Jump_Ragdoll", &TouchButtonManager::Button_Jump_Ragdoll);
    s.Field("Button_Action", &TouchButtonManager::Button_Action);
    s.Field("Button_Neck_Bread", &TouchButtonManager::Button_Neck_Bread);
    s.Field("Button_Right", &TouchButtonManager::Button_Right);
    s.Field("Button_Up", &TouchButtonManager::Button_Up);
    s.Field("Button_Left", &TouchButtonManager::Button_Left);
    s.Field("Button_Dash", &TouchButtonManager::Button_Dash);
    s.Field("Button_Attack", &TouchButtonManager::Button_Attack);
    s.Field("Button_Neck", &TouchButtonManager::Button_Neck);
    s.Field("Button_Grab", &TouchButtonManager::Button_Grab);
    s.Field("touchButton_Action", &TouchButtonManager::touchButton_Action);
    s.Field("sprite_Ride_1", &TouchButtonManager::sprite_Ride_1);
    s.Field("sprite_Ride_2", &TouchButtonManager::sprite_Ride_2);
    s.Field("sprite_Gun_1", &TouchButtonManager::sprite_Gun_1);
    s.Field("sprite_Gun_2", &TouchButtonManager::sprite_Gun_2);
    s.Field("sprite_Go_1", &TouchButtonManager::sprite_Go_1);
    s.Field("sprite_Go_2", &TouchButtonManager::sprite_Go_2);
    s.Field("sprite_Bread_1", &TouchButtonManager::sprite_Bread_1);
    s.Field("sprite_Bread_2", &TouchButtonManager::sprite_Bread_2);
    s.Field("sprite_Treasure_1", &TouchButtonManager::sprite_Treasure_1);
    s.Field("sprite_Treasure_2", &TouchButtonManager::sprite_Treasure_2);
    s.Field("sprite_Dash_1", &TouchButtonManager::sprite_Dash_1);
    s.Field("sprite_Dash_2", &TouchButtonManager::sprite_Dash_2);
    s.Field("sprite_Dash_Robo_1", &TouchButtonManager::sprite_Dash_Robo_1);
    s.Field("sprite_Dash_Robo_2", &TouchButtonManager::sprite_Dash_Robo_2);
    s.Field("sprite_Key_1", &TouchButtonManager::sprite_Key_1);
    s.Field("sprite_Key_2", &TouchButtonManager::sprite_Key_2);
    s.Field("currentActionIndex", &TouchButtonManager::currentActionIndex);
}

namespace {
// A template because buttons and toggles are separate types that share the same call.
template <class C>
void Set(const engine::Ref<C>& control, bool isEnabled) {
    if (C* c = control.Get()) c->SetAcitive(isEnabled);
}
template <class C>
bool Enabled(const engine::Ref<C>& control) {
    // A control that is not assigned counts as disabled.
    C* c = control.Get();
    return c && c->IsEnabled;
}
}  // namespace

void TouchButtonManager::Start() {
    Set(Button_Jump, true);
    Set(Button_Dash, true);
    Set(Button_Attack, true);
    Set(Button_Jump_Ragdoll, false);
    Set(Button_Action, false);
    Set(Button_Neck_Bread, false);
    Set(Button_Neck, false);
    Set(Button_Grab, false);
    ButtonCivilActive(false);
}

// The layer's canvas draws every control; switching it leaves the controls' own states alone.
engine::Canvas* TouchButtonManager::LayerCanvas() const {
    // A canvas on the parent itself wins over one further up. Without a parent or a canvas the
    // result is null, so switching the layer does nothing and AllButtonsShown reports false.
    engine::SceneObject* parent = ButtonParent.Get();
    if (!parent) return nullptr;
    if (auto* c = parent->GetComponent<engine::Canvas>()) return c;
    return parent->GetComponentInParent<engine::Canvas>();
}

void TouchButtonManager::AllButtonSetActive(bool isEnabled) {
    if (engine::Canvas* c = LayerCanvas()) c->SetEnabled(isEnabled);
}

bool TouchButtonManager::AllButtonsShown() const {
    engine::Canvas* c = LayerCanvas();
    return c && c->enabled();
}

void TouchButtonManager::ButtonCivilActive(bool isEnabled) {
    Set(Button_Right, isEnabled);
    Set(Button_Up, isEnabled);
    Set(Button_Left, isEnabled);
}

void TouchButtonManager::ButtonSetActive_Neck(bool isEnabled) {
    // Showing is refused outside the Normal and Ragdoll states, while hiding always goes through.
    // A refused request leaves the control as it was and does not hide it.
    if (isEnabled && !VorrelManager::StateEquals(DSTATE::Normal) && !VorrelManager::StateEquals(DSTATE::Ragdoll))
        return;
    Set(Button_Neck, isEnabled);
}

void TouchButtonManager::ButtonSetActive_Neck_Bread(bool isEnabled) { Set(Button_Neck_Bread, isEnabled); }

void TouchButtonManager::ButtonSetActive_Action(bool isEnabled, int index) {
    // Callers pass a reason number; one outside the six would write past the votes.
    if (index < 0 || index >= kActionCount) {
        engine::Log::Error("action button reason " + std::to_string(index) + " is out of range", this);
        return;
    }
    // Votes are kept per reason so that one caller cannot hide the button while another still
    // needs it. With 2 and 3 both set, withdrawing 2 leaves 3, so the check is still true and the
    // button stays.
    actionActive[index] = isEnabled;
    Set(Button_Action, actionActiveCheck());
    // Withdrawing a vote never changes the sprites. Raising the reason that is already current
    // skips the change too, so the control must start out with the look of the initial
    // currentActionIndex, which is 0 by default.
    if (!isEnabled || index == currentActionIndex) return;
    currentActionIndex = index;
    TouchButtonControl* action = touchButton_Action.Get();
    if (!action) return;
    // The row number is the reason number, so the order must match what callers pass. UIManager,
    // for example, uses 2 for go, 3 for bread and 5 for key. A new reason needs a row here and a
    // larger kActionCount.
    const std::string* pairs[kActionCount][2] = {
        {&sprite_Ride_1, &sprite_Ride_2},         {&sprite_Gun_1, &sprite_Gun_2},
        {&sprite_Go_1, &sprite_Go_2},             {&sprite_Bread_1, &sprite_Bread_2},
        {&sprite_Treasure_1, &sprite_Treasure_2}, {&sprite_Key_1, &sprite_Key_2},
    };
    action->SetSprites(*pairs[index][0], *pairs[index][1]);
}

bool TouchButtonManager::actionActiveCheck() const {
    for (bool v : actionActive)
        if (v) return true;
    return false;
}

// Swaps the ragdoll jump button against the normal controls. Its enabled state doubles as the
// ragdoll flag that ButtonSetActive_Grab reads.
void TouchButtonManager::ButtonSetActiove_Ragdoll(bool isEnabled) {
    Set(Button_Jump_Ragdoll, isEnabled);
    Set(Button_Jump, !isEnabled);
    Set(Button_Action, !isEnabled);
    Set(Button_Attack, !isEnabled);
    Set(Button_Dash, !isEnabled);
    // Grab is hidden in both directions: dash comes back when the ragdoll ends, and the two are
    // meant to replace each other.
    Set(Button_Grab, false);
}

void TouchButtonManager::ButtonSetActive_Grab(bool isEnabled) {
    // The ragdoll layout hides both grab and dash. Without this return, ending a grab during it
    // would bring dash back on screen.
    if (Enabled(Button_Jump_Ragdoll)) return;
    // Only showing is refused for a human; hiding still passes, so a grab button already on screen
    // can be taken away and dash restored.
    if (isEnabled && VorrelManager::StateEquals(DSTATE::Human)) return;
    Set(Button_Grab, isEnabled);
    Set(Button_Dash, !isEnabled);
}

void TouchButtonManager::ButtonDashChengeRobo(bool isEnabled) {
    // Changes the look alone; whether dash is visible or switched on is not touched.
    TouchToggleControl* dash = Button_Dash.Get();
    if (!dash) return;
    if (isEnabled)
        dash->SetSprites(sprite_Dash_Robo_1, sprite_Dash_Robo_2);
    else
        dash->SetSprites(sprite_Dash_1, sprite_Dash_2);
}

void TouchButtonManager::FinishDash() {
    if (auto* t = Button_Dash.Get()) t->Finish();
}
void TouchButtonManager::FinishAttack() {
    if (auto* t = Button_Attack.Get()) t->Finish();
}
void TouchButtonManager::FinishNeck() {
    if (auto* t = Button_Neck.Get()) t->Finish();
}
// Ends the dash, attack and neck toggles together. UIManager::CanvasEnabled calls this when it
// hides the UI. Grab is a toggle as well but is not part of this.
void TouchButtonManager::FinishAll() {
    FinishDash();
    FinishAttack();
    FinishNeck();
}
