/*
 * Reads the argument list from left to right in one pass, writing each option straight into the
 * result and stopping at the first error. Nothing is thrown for bad arguments or rolled back:
 * values stored before the error stay in the returned object, so a caller has to look at error
 * before using config. Numbers go through small helpers that accept a string only when all of it
 * parses.
 */
#include "engine/app/CommandLine.h"

#include <cctype>
#include <charconv>
#include <climits>
#include <cstdint>
#include <filesystem>

namespace engine {

namespace {
// The end pointer must reach the end of the string, so "12x" is refused although 12 was parsed.
// Empty text and values too large for the type come back as an error code.
bool ToInt(const std::string& s, long long& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}
// A whole number within [lo, hi]; anything else (out of range included) is refused.
bool ToIntIn(const std::string& s, long long lo, long long hi, long long& out) {
    // The bounds are tested only after a successful parse, since out may be unset before that.
    return ToInt(s, out) && out >= lo && out <= hi;
}
// With "12x", out already holds 12 when false is returned, so the result decides whether out
// counts.
bool ToUnsigned(const std::string& s, uint64_t& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return !s.empty() && s[0] != '-' && ec == std::errc() && p == s.data() + s.size();
}
}  // namespace

const char* CommandLine::Usage() {
    return "usage: antler [--headless] [--mute] [--frames N] [--scene NAME] [--input FILE]\n"
           "              [--screenshot FILE[@FRAME]] [--data-dir DIR] [--seed N] [--width W --height H]\n"
           "              [--verbose]\n"
           "  --headless       run without a window at a fixed frame delta, silently\n"
           "  --mute           no sound device: sound is tracked but not heard\n"
           "  --frames N       stop after N frames\n"
           "  --scene NAME     start in scene NAME instead of the first of the build list\n"
           "  --input FILE     replay the timed input events of FILE (JSON)\n"
           "  --screenshot FILE[@FRAME]\n"
           "                   write a PNG (or .jpg) of frame FRAME (default: the last frame);\n"
           "                   headless runs draw it offscreen\n"
           "  --data-dir DIR   folder for the save file and settings\n"
           "                   (default $XDG_DATA_HOME/antler-havoc)\n"
           "  --seed N         seed of the game's random numbers\n"
           "  --width W        window or picture width in pixels (default 1280)\n"
           "  --height H       window or picture height in pixels (default 720)\n"
           "  --verbose        also print debug lines (default: info and above)\n"
           "  --help           this text\n";
}

CommandLine CommandLine::Parse(const std::vector<std::string>& args) {
    CommandLine cl;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Moves i onto the value, so the loop's own increment then passes it. The next argument is
        // taken whatever it looks like: "--scene --mute" asks for a scene named "--mute".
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
        } else if (a == "--verbose") {
            cl.verbose = true;
        } else if (a == "--help" || a == "-h") {
            cl.help = true;
        } else if (a == "--frames") {
            if (!value(v)) break;
            // Host::Run takes a negative count as no limit, so that can only come from leaving the
            // option out. The upper bound keeps the cast to int exact.
            if (!ToIntIn(v, 0, INT_MAX, n)) {
                cl.error = "--frames needs a whole number from 0 to " + std::to_string(INT_MAX);
                break;
            }
            cl.config.frames = static_cast<int>(n);
        } else if (a == "--scene" || a == "--data-dir") {
            if (!value(a == "--scene" ? cl.config.scene : cl.config.dataDir)) break;
            // Here i already points at the value while a still names the option. The Host reads an
            // empty scene or folder as "use the default", so an explicit empty string is reported
            // instead.
            if (args[i].empty()) {
                cl.error = a + (a == "--scene" ? " needs a scene name" : " needs a folder name");
                break;
            }
        } else if (a == "--seed") {
            if (!value(v)) break;
            if (!ToUnsigned(v, cl.config.seed)) {
                cl.error = "--seed needs a whole number from 0 to " + std::to_string(UINT64_MAX);
                break;
            }
        } else if (a == "--input") {
            if (!value(cl.config.inputScript)) break;
            std::error_code ec;
            // With the error code overload a missing path does not throw but yields false; the
            // Host reports it when it loads the script.
            if (std::filesystem::is_directory(cl.config.inputScript, ec)) {
                cl.error = "--input needs a file; " + cl.config.inputScript + " is a folder";
                break;
            }
        } else if (a == "--screenshot") {
            if (!value(v)) break;
            // FILE@FRAME: the frame is the digits after the last '@'.
            std::string file = v;
            if (auto at = v.find_last_of('@'); at != std::string::npos) {
                std::string tail = v.substr(at + 1);
                if (!ToIntIn(tail, 1, 100000000, n)) {
                    cl.error = "--screenshot FILE@FRAME needs a frame number of at least 1";
                    break;
                }
                file = v.substr(0, at);
                cl.config.screenshotFrame = static_cast<int>(n);
            }
            // The strict size tests demand a name before the extension, so ".png" alone fails.
            // Only these copies are lowercased; the file keeps its spelling.
            std::string ext = file.size() > 4 ? file.substr(file.size() - 4) : "";
            for (auto& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            std::string ext5 = file.size() > 5 ? file.substr(file.size() - 5) : "";
            for (auto& c : ext5) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            if (ext != ".png" && ext != ".jpg" && ext5 != ".jpeg") {
                cl.error = "--screenshot needs a .png, .jpg or .jpeg file name";
                break;
            }
            cl.config.screenshot = file;
        } else if (a == "--width" || a == "--height") {
            if (!value(v)) break;
            if (!ToIntIn(v, 16, 8192, n)) {
                cl.error = a + " needs a whole number of pixels from 16 to 8192";
                break;
            }
            (a == "--width" ? cl.config.width : cl.config.height) = static_cast<int>(n);
        } else {
            cl.error = "unknown option " + a;
            break;
        }
    }
    return cl;
}

}  // namespace engine
