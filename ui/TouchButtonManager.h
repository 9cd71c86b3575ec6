// Decides which on-screen controls are visible: the deer's parts tell it what the deer can do
// (mount, equip, grab, stick its antlers, open a treasure) and it shows, hides and re-skins the
// controls. It reads no input. AllButtonSetActive switches the touch layer's canvas, which
// hides every control at once without touching their own states, so a pause restores exactly
// the controls shown before it.
#pragma once

#include <array>
#include <string>

#include "engine/core/Ref.h"
#include "engine/data/Schema.h"
#include "engine/ui/TouchControls.h"
#include "framework/SingletonComponent.h"
#include "input/TouchControls.h"

namespace engine {
class Canvas;
}

class TouchButtonManager : public SingletonSerializedComponent<TouchButtonManager> {
public:
    static void Describe(engine::Schema<TouchButtonManager>& s);

    engine::Ref<engine::SceneObject> ButtonParent;
    engine::Ref<engine::TouchStick> Stick;
    engine::Ref<TouchButtonControl> Button_Jump;
    engine::Ref<TouchButtonControl> Button_Jump_Ragdoll;
    engine::Ref<TouchButtonControl> Button_Action;
    engine::Ref<TouchButtonControl> Button_Neck_Bread;
    engine::Ref<TouchButtonControl> Button_Right;
    engine::Ref<TouchButtonControl> Button_Up;
    engine::Ref<TouchButtonControl> Button_Left;
    engine::Ref<TouchToggleControl> Button_Dash;
    engine::Ref<TouchToggleControl> Button_Attack;
    engine::Ref<TouchToggleControl> Button_Neck;
    engine::Ref<TouchToggleControl> Button_Grab;
    engine::Ref<TouchButtonControl> touchButton_Action;
    std::string sprite_Ride_1, sprite_Ride_2;
    std::string sprite_Gun_1, sprite_Gun_2;
    std::string sprite_Go_1, sprite_Go_2;
    std::string sprite_Bread_1, sprite_Bread_2;
    std::string sprite_Treasure_1, sprite_Treasure_2;
    std::string sprite_Dash_1, sprite_Dash_2;
    std::string sprite_Dash_Robo_1, sprite_Dash_Robo_2;
    std::string sprite_Key_1, sprite_Key_2;

    static constexpr int kActionCount = 6;  // ride, gun, go, bread, treasure, key
    std::array<bool, kActionCount> actionActive{};
    int currentActionIndex = 0;

    void Start() override;

    void AllButtonSetActive(bool isEnabled);
    bool AllButtonsShown() const;
    void ButtonCivilActive(bool isEnabled);
    void ButtonSetActive_Neck(bool isEnabled);
    void ButtonSetActive_Neck_Bread(bool isEnabled);
    void ButtonSetActive_Action(bool isEnabled, int index);
    bool actionActiveCheck() const;
    void ButtonSetActiove_Ragdoll(bool isEnabled);
    void ButtonSetActive_Grab(bool isEnabled);
    void ButtonDashChengeRobo(bool isEnabled);
    void FinishDash();
    void FinishAttack();
    void FinishNeck();
    void FinishAll();

private:
    engine::Canvas* LayerCanvas() const;
};
