// The interface manager. Not in the game yet: Instance is always null, so callers skip it.
// Only what other parts already call is here.
#pragma once

#include "engine/core/Ref.h"
#include "flow/FadeIn.h"

class UIManager {
public:
    static UIManager* Instance() { return nullptr; }  // no interface manager yet
    engine::Ref<::FadeIn> FadeIn;  // the screen fade used when the deer is placed at start
};
