// Application: what the game may ask of the program and the device it runs on.
// The Host fills it in at start-up; quitting is a request the Host honours after the frame.
#pragma once

#include <string>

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
    static const std::string& persistentDataPath() { return s_.dataPath; }  // saves and settings
    static const std::string& platform() { return s_.platform; }           // "Linux"
    static const std::string& version() { return s_.version; }
    static const std::string& productName() { return s_.productName; }
    static bool isHeadless() { return s_.headless; }
    static bool isQuitting() { return s_.quitting; }
    static void Quit() { s_.quitRequested = true; }

    // Host side.
    using State = ApplicationState;
    static State& Mutable() { return s_; }

private:
    static inline State s_{};
};

}  // namespace engine
