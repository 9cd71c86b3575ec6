// The command line of `antler`, parsed into a HostConfig.
#pragma once

#include <string>
#include <vector>

#include "engine/app/Host.h"

namespace engine {

struct CommandLine {
    HostConfig config;
    bool headlessAsked = false;
    bool help = false;
    bool verbose = false;  // debug lines on stderr too
    std::string error;     // non-empty when the arguments are wrong

    static CommandLine Parse(const std::vector<std::string>& args);
    static const char* Usage();
};

}  // namespace engine
