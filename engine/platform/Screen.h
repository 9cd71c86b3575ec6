// Screen: the size of what the player sees, in window pixels (origin bottom-left for screen
// points). The render module fills it in from the window or the offscreen target and honours
// resolution requests at the next frame; without a renderer it keeps the configured size.
#pragma once

#include "engine/core/Context.h"

namespace engine {

struct ScreenState {
    int width = 1280;
    int height = 720;
    bool fullScreen = false;
    float dpi = 96;
    // A resolution request waiting for the render module.
    bool requestPending = false;
    int requestWidth = 0, requestHeight = 0;
    bool requestFullScreen = false;
};

class Screen {
public:
    static int width() { return S().width; }
    static int height() { return S().height; }
    static bool fullScreen() { return S().fullScreen; }
    static float dpi() { return S().dpi; }
    // Asks for a window size and mode; ignored by the offscreen and empty backends.
    static void SetResolution(int width, int height, bool fullScreen) {
        S().requestPending = true;
        S().requestWidth = width;
        S().requestHeight = height;
        S().requestFullScreen = fullScreen;
    }
    static void SetFullScreen(bool value) { SetResolution(S().width, S().height, value); }

    // Host side.
    using State = ScreenState;
    static State& Mutable() { return S(); }

private:
    static State& S() { return Context::Current().Get<State>(); }
};

}  // namespace engine
