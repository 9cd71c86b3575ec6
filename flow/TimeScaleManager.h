// Pause and resume. Every pause or resume made by the game's logic goes through ToZero and
// ToOne so the deer's input, its neck, the pad and the touch buttons follow each change. There
// is no counter: the last call wins. Needs no instance in the scene.
#pragma once

#include "framework/SingletonComponent.h"

class TimeScaleManager : public SingletonComponent<TimeScaleManager> {
public:
    static float TimeScale();
    static void ToZero();
    static void ToOne();

private:
    static void Change(bool toZero);
};
