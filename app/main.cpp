// antler: the game's executable.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/app/CommandLine.h"
#include "engine/app/Host.h"
#include "engine/core/Log.h"
#include "framework/Game.h"

int main(int argc, char** argv) {
    engine::CommandLine cl = engine::CommandLine::Parse(std::vector<std::string>(argv + 1, argv + argc));
    if (cl.help) {
        std::fputs(engine::CommandLine::Usage(), stdout);
        return 0;
    }
    if (!cl.error.empty()) {
        std::fprintf(stderr, "antler: %s\n%s", cl.error.c_str(), engine::CommandLine::Usage());
        return 2;
    }
    engine::HostConfig config = cl.config;
    config.headless = true;
    if (!cl.headlessAsked) {
        // The window backend is not part of this build yet.
        engine::Log::Info("no window backend in this build: running headless");
        config.soundWhenHeadless = true;  // a player's run: sound on unless --mute
        if (config.frames < 0) config.frames = 600;
    }
    RegisterGame();
    engine::Host host(config);
    return host.Run();
}
