// AudioClip: decoded sound samples (16-bit, mono or stereo) loaded from the asset roots.
//
// Clips are immutable once made and shared: AudioClip::Load caches by asset path, so the same
// path always answers the same clip and callers may compare clips by pointer ("is this the
// track already on the source?"). WAV (PCM 8/16/24/32-bit, float 32-bit) and Ogg Vorbis are
// decoded whole at load; a file that cannot be read or decoded answers null and is reported
// once with its path and the reason. Main thread only.
//
// In data a clip is its asset path: "sounds/se_003.wav" (empty or null: no clip).
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/data/Schema.h"

namespace engine {

class AudioClip {
public:
    // The clip at an asset path ("sounds/se_003.wav", "music/bgm_e.ogg"); null when missing
    // or undecodable (logged once per path). Paths that climb out of the roots are refused.
    static std::shared_ptr<const AudioClip> Load(std::string_view path);
    // Decoders; `name` is used for messages and as the clip's path. Null with `error` set.
    static std::shared_ptr<const AudioClip> DecodeWav(std::span<const uint8_t> bytes, std::string name,
                                                      std::string* error = nullptr);
    // Ogg Vorbis through libvorbisfile; more than two channels keep the first two, and a
    // stream damaged part-way keeps what came before the damage.
    static constexpr size_t kMaxOggSamples = size_t{1} << 27;  // about 23 minutes of 48 kHz stereo
    static std::shared_ptr<const AudioClip> DecodeOgg(std::span<const uint8_t> bytes, std::string name,
                                                      std::string* error = nullptr);
    // A clip made from samples (interleaved when stereo); for tests and generated sounds.
    static std::shared_ptr<const AudioClip> FromSamples(std::string name, int channels, int frequency,
                                                        std::vector<int16_t> samples);
    // Forgets every cached clip (a new Host starts with new asset roots).
    static void ClearCache();
    // Forgets the cached clips that nothing else holds (after a scene change); paths that
    // failed stay remembered so they are reported once. Returns how many were dropped.
    static int UnloadUnused();

    const std::string& path() const { return path_; }  // asset path, as loaded
    std::string name() const;                          // file name without folder and extension
    int channels() const { return channels_; }
    int frequency() const { return frequency_; }  // samples per second
    int64_t samples() const { return frames_; }   // sample frames (per channel)
    float length() const { return frequency_ > 0 ? static_cast<float>(frames_) / frequency_ : 0.0f; }
    const std::vector<int16_t>& data() const { return data_; }
    uint64_t id() const { return id_; }  // unique per clip made in this run

private:
    AudioClip() = default;
    std::string path_;
    int channels_ = 1;
    int frequency_ = 0;
    int64_t frames_ = 0;
    std::vector<int16_t> data_;
    uint64_t id_ = 0;
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

template <>
struct Codec<AudioClipPtr> {
    static bool Read(const Json& j, AudioClipPtr& v, ReadContext& ctx);
    static void Write(const AudioClipPtr& v, Json& out, const WriteContext&);
};

}  // namespace engine
