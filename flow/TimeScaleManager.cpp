/*
 * Pausing and resuming share one routine, with a flag choosing the direction, so both make the
 * same calls in the same order: input, neck, time scale, pad, touch buttons. Repeating a call runs
 * all of them again.
 */
#include "flow/TimeScaleManager.h"

#include "engine/core/Log.h"
#include "engine/time/Time.h"
#include "input/InputUtility.h"
#include "player/DInputManager.h"
#include "player/HeadController.h"
#include "player/VorrelManager.h"
#include "ui/TouchButtonManager.h"

float TimeScaleManager::TimeScale() { return engine::Time::timeScale(); }

void TimeScaleManager::ToZero() { Change(true); }
void TimeScaleManager::ToOne() { Change(false); }

void TimeScaleManager::Change(bool toZero) {
    DInputManager::InputStopMoment();
    VorrelManager* deer = VorrelManager::Instance();
    // A deer hub without a neck script is passed over silently; only a missing hub is logged.
    // Either way the steps below still run.
    if (HeadController* head = deer ? deer->HeadControllerScript.Get() : nullptr)
        head->TimeScaleChange(toZero);
    else if (!deer)
        engine::Log::Print(toZero ? "ないzero！！" : "ないone！！");
    engine::Time::SetTimeScale(toZero ? 0.0f : 1.0f);
    InputUtility::ActiveDevice().StopVibration();
    if (TouchButtonManager* buttons = TouchButtonManager::Instance()) buttons->AllButtonSetActive(!toZero);
}
