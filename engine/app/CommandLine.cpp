#include "engine/app/CommandLine.h"

#include <charconv>

namespace engine {

namespace {
bool ToInt(const std::string& s, long long& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}
}  // namespace

const char* CommandLine::Usage() {
    return "usage: antler [--headless] [--mute] [--frames N] [--scene NAME] [--data-dir DIR] [--seed N]\n"
           "  --headless       run without a window at a fixed frame delta, silently\n"
           "  --mute           no sound device: sound is tracked but not heard\n"
           "  --frames N       stop after N frames\n"
           "  --scene NAME     start in scene NAME instead of the first of the build list\n"
           "  --data-dir DIR   folder for the save file and settings\n"
           "                   (default $XDG_DATA_HOME/antler-havoc)\n"
           "  --seed N         seed of the game's random numbers\n"
           "  --help           this text\n";
}

CommandLine CommandLine::Parse(const std::vector<std::string>& args) {
    CommandLine cl;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                cl.error = a + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        long long n = 0;
        if (a == "--headless") {
            cl.headlessAsked = true;
        } else if (a == "--mute") {
            cl.config.mute = true;
        } else if (a == "--help" || a == "-h") {
            cl.help = true;
        } else if (a == "--frames") {
            if (!value(v)) break;
            if (!ToInt(v, n) || n < 0) {
                cl.error = "--frames needs a whole number of at least 0";
                break;
            }
            cl.config.frames = static_cast<int>(n);
        } else if (a == "--scene") {
            if (!value(cl.config.scene)) break;
        } else if (a == "--data-dir") {
            if (!value(cl.config.dataDir)) break;
        } else if (a == "--seed") {
            if (!value(v)) break;
            if (!ToInt(v, n) || n < 0) {
                cl.error = "--seed needs a whole number";
                break;
            }
            cl.config.seed = static_cast<uint64_t>(n);
        } else {
            cl.error = "unknown option " + a;
            break;
        }
    }
    return cl;
}

}  // namespace engine
