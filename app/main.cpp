// antler: the game's executable.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/app/CommandLine.h"
#include "engine/app/Host.h"
#include "engine/core/Log.h"
#include "engine/render/RenderModule.h"
#include "framework/Game.h"

namespace {
// A variable that is set but empty counts as absent, so DISPLAY="" with no WAYLAND_DISPLAY gives
// false and main goes on without a window.
bool HasDisplay() {
    const char* x = std::getenv("DISPLAY");
    const char* w = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (w && *w);
}
}  // namespace

int main(int argc, char** argv) {
    // The program name is left out: Parse sees argv[1] onward.
    engine::CommandLine cl = engine::CommandLine::Parse(std::vector<std::string>(argv + 1, argv + argc));
    if (cl.help) {
        std::fputs(engine::CommandLine::Usage(), stdout);
        return 0;
    }
    // Help is tested before the error, so a command line that sets both prints the usage and exits
    // with 0. A bad command line exits with 2, the same code as a failed host setup below.
    if (!cl.error.empty()) {
        std::fprintf(stderr, "antler: %s\n%s", cl.error.c_str(), engine::CommandLine::Usage());
        return 2;
    }
    if (cl.verbose) engine::Log::SetLevel(engine::LogLevel::Debug);
    engine::HostConfig config = cl.config;
    // A window when asked for and a display exists; offscreen for headless screenshots.
    if (!cl.headlessAsked && HasDisplay()) {
        config.headless = false;
        config.renderBackend = static_cast<int>(engine::RenderBackendKind::Window);
    } else {
        config.headless = true;
        // A headless run gets a renderer only when there is a screenshot to draw; with an empty
        // screenshot path nothing is rendered.
        config.renderBackend = static_cast<int>(config.screenshot.empty() ? engine::RenderBackendKind::None
                                                                          : engine::RenderBackendKind::Offscreen);
        if (!cl.headlessAsked) {
            engine::Log::Info("no display: running headless");
            config.soundWhenHeadless = true;  // a player's run: sound on unless --mute
            // Only a negative frame count is replaced, so a count of 0 or more, such as 100, is
            // kept.
            if (config.frames < 0) config.frames = 600;
        }
    }
    RegisterGame();
    engine::Host host(config);
    if (!host.setupError().empty()) {
        std::fprintf(stderr, "antler: %s\n", host.setupError().c_str());
        return 2;
    }
    return host.Run();
}
