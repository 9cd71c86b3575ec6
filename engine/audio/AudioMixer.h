// AudioMixer: a tree of groups that sources send their sound to, loaded from a JSON asset.
//
//   assets/audio/GameMixer.json:
//   {"groups": [
//       {"name": "Master", "volume": 0, "exposed": "Master"},
//       {"name": "SE", "parent": "Master", "volume": 0, "exposed": "SE"}]}
//
// Each group has a volume in decibels (-80 is silence, up to +20) and may expose it under a
// parameter name, which SetFloat and GetFloat use. A group's gain is its own linear gain times
// its parents'. Mixers are shared per asset path for the life of a Host (the module clears the
// cache at start), so every scene that names the same mixer sees the same values.
//
// In data a mixer is its asset path ("audio/GameMixer.json") and a group is the mixer's path,
// "#" and the group name ("audio/GameMixer.json#SE"). Main thread only.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/data/Schema.h"

namespace engine {

class AudioMixer;

class AudioMixerGroup {
public:
    const std::string& name() const { return name_; }
    AudioMixer& mixer() const { return *mixer_; }
    const AudioMixerGroup* parent() const;
    float volumeDb() const { return volumeDb_; }
    const std::string& exposedName() const { return exposed_; }  // empty: not exposed
    // Linear gain of this group and all its parents.
    float Gain() const;

private:
    friend class AudioMixer;
    AudioMixer* mixer_ = nullptr;
    std::string name_;
    std::string exposed_;
    int parent_ = -1;
    float volumeDb_ = 0;
};

using AudioMixerGroupPtr = std::shared_ptr<const AudioMixerGroup>;

class AudioMixer {
public:
    static constexpr float kMinDb = -80.0f;  // at or below: silence
    static constexpr float kMaxDb = 20.0f;

    // The mixer at an asset path, shared; null when missing or broken (logged once).
    static std::shared_ptr<AudioMixer> Load(std::string_view path);
    // Builds a mixer from its JSON (for tests); null with `error` set when the data is wrong.
    static std::shared_ptr<AudioMixer> FromJson(const Json& j, std::string path, std::string* error = nullptr);
    // "audio/GameMixer.json#SE" -> that group; null when either part names nothing.
    static AudioMixerGroupPtr LoadGroup(std::string_view reference);
    static void ClearCache();

    // Exposed parameters by name, in decibels; false when no group exposes `name`.
    bool SetFloat(std::string_view name, float valueDb);
    bool GetFloat(std::string_view name, float& valueDb) const;
    // The group named `name` (shares ownership of the mixer); null when there is none.
    AudioMixerGroupPtr FindGroup(std::string_view name);
    const std::vector<AudioMixerGroup>& groups() const { return groups_; }
    const std::string& path() const { return path_; }

    static float DbToGain(float db);   // -80 dB and below: 0
    static float GainToDb(float gain); // 0: -80 dB

private:
    friend class AudioMixerGroup;
    std::string path_;
    std::vector<AudioMixerGroup> groups_;  // fixed after load: groups are handed out by address
    std::weak_ptr<AudioMixer> self_;
};

using AudioMixerPtr = std::shared_ptr<AudioMixer>;

template <>
struct Codec<AudioMixerPtr> {
    static bool Read(const Json& j, AudioMixerPtr& v, ReadContext& ctx);
    static void Write(const AudioMixerPtr& v, Json& out, const WriteContext&);
};

template <>
struct Codec<AudioMixerGroupPtr> {
    static bool Read(const Json& j, AudioMixerGroupPtr& v, ReadContext& ctx);
    static void Write(const AudioMixerGroupPtr& v, Json& out, const WriteContext&);
};

}  // namespace engine
