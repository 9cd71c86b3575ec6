// Audio output levels the game sets: the listener's master volume (linear 0..1) and the
// mixer's exposed group parameters, in decibels, by name ("Master", "BGM", "SE", ...). The
// audio backend applies them when it mixes; until one exists they are only held, so the game
// and tests can read back what was set. Main thread only; reset by each Host.
#pragma once

#include <map>
#include <optional>
#include <string>

namespace engine {

class AudioListener {
public:
    static float volume() { return volume_; }
    static void SetVolume(float v) { volume_ = v; }
    static void Reset() { volume_ = 1; }

private:
    static inline float volume_ = 1;
};

class AudioMixer {
public:
    static void SetFloat(const std::string& name, float decibels) { params_()[name] = decibels; }
    // The parameter's level, or nothing when it was never set.
    static std::optional<float> GetFloat(const std::string& name) {
        auto it = params_().find(name);
        if (it == params_().end()) return std::nullopt;
        return it->second;
    }
    static void Reset() { params_().clear(); }

private:
    static std::map<std::string, float>& params_() {
        static std::map<std::string, float> p;
        return p;
    }
};

}  // namespace engine
