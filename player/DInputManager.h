// DInputManager: turns the named buttons and sticks into calls on the deer's parts, once per
// frame (the engine's own Update, not the ordered loop), in a fixed order of checks; some
// checks end the frame's routing. It also owns the short input stop around pauses and the
// death screen's retry and title actions.
#pragma once

#include "engine/core/Ref.h"
#include "engine/time/Routine.h"
#include "framework/SingletonComponent.h"

class VorrelManager;

class DInputManager : public SingletonComponent<DInputManager> {
public:
    static void Describe(engine::Schema<DInputManager>& s);

    bool IsGameFinished = false;
    bool IsEnableInput = true;
    bool isEnableMenu = false;
    engine::Ref<VorrelManager> d;
    bool isAttacking = false;
    bool is_second_chance = false;

    static constexpr float kMenuDelay = 2.0f;   // real seconds before the menu button is live
    static constexpr float kInputStop = 0.1f;   // real seconds of the input stop

    void Start() override;
    void Update() override { UpdateInput(); }
    void UpdateInput();

    enum class HapticType { LightImpact, MediumImpact };
    static void VibrateMobile(HapticType type);
    static void Vibrate(float /*leftIntensity*/, float /*rightIntensity*/, float /*time*/) {}
    static void InputStopMoment();
    void InputStopOneFrame();
    void Show_Video_AdFromserver();
    void PressedRetryButton_WithW();
    void PressedRetryButton();
    void PressedTitleButton();

private:
    void Check_VORREL(VorrelManager& deer);
    engine::Routine EnableMenuLater();
    engine::Routine InputStop();
};
