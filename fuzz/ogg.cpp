// Ogg Vorbis sounds: AudioClip::DecodeOgg on the bytes.
#include "engine/audio/AudioClip.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::AudioClip::DecodeOgg(std::span<const uint8_t>(data, size), "fuzz.ogg");
    return 0;
}
