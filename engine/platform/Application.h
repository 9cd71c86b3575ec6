// Application: what the game may ask of the program and the device it runs on.
// The Host fills it in at start-up; quitting is a request the Host honours after the frame.
#pragma once

#include <string>

#include "engine/core/Context.h"

namespace engine {

struct ApplicationState {
    std::string dataPath;
    std::string platform = "Linux";
    std::string version = "1.0";
    std::string productName = "Antler Havoc";
    bool headless = true;
    bool quitRequested = false;
    bool quitting = false;
};

class Application {
public:
    static const std::string& persistentDataPath() { return S().dataPath; }  // saves and settings
    static const std::string& platform() { return S().platform; }            // "Linux"
    static const std::string& version() { return S().version; }
    static const std::string& productName() { return S().productName; }
    static bool isHeadless() { return S().headless; }
    static bool isQuitting() { return S().quitting; }
    static void Quit() { S().quitRequested = true; }

    // Host side.
    using State = ApplicationState;
    static State& Mutable() { return S(); }

private:
    static State& S() { return Context::Current().Get<State>(); }
};

}  // namespace engine
