// Screen: the size of what the player sees, in window pixels (origin bottom-left for screen
// points). The render module fills it in from the window or the offscreen target and honours
// resolution requests at the next frame; without a renderer it keeps the configured size.
#pragma once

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
    static int width() { return s_.width; }
    static int height() { return s_.height; }
    static bool fullScreen() { return s_.fullScreen; }
    static float dpi() { return s_.dpi; }
    // Asks for a window size and mode; ignored by the offscreen and empty backends.
    static void SetResolution(int width, int height, bool fullScreen) {
        s_.requestPending = true;
        s_.requestWidth = width;
        s_.requestHeight = height;
        s_.requestFullScreen = fullScreen;
    }
    static void SetFullScreen(bool value) { SetResolution(s_.width, s_.height, value); }

    // Host side.
    using State = ScreenState;
    static State& Mutable() { return s_; }

private:
    static inline State s_{};
};

}  // namespace engine
