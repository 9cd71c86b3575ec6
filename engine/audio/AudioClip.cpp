/*
 * Turns sound files into immutable 16-bit clips and shares them per engine context. Load checks
 * the path, finds the file, reads it whole and picks a decoder by extension; both decoders finish
 * in FromSamples, which trims the data and assigns the id. Results, failures included, go into the
 * current context's cache, so a repeated path costs one lookup and logs nothing new. The JSON
 * codec enters through Load, while the cache-clearing functions drop only the cache's own
 * references, leaving clips held elsewhere alive.
 */
#include "engine/audio/AudioClip.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>

#include "engine/core/Context.h"
#include "engine/core/Log.h"
#include "engine/data/Resources.h"

#include <vorbis/vorbisfile.h>

namespace engine {

namespace {
// Clearing the map leaves lastId alone, so ids keep rising and a reloaded file never reuses the id
// of a clip still held elsewhere. The transparent comparator lets a string_view be looked up
// without building a string.
struct ClipCache {
    std::map<std::string, AudioClipPtr, std::less<>> byPath;  // null entries: failed paths
    uint64_t lastId = 0;
};
ClipCache& Cache() {
    return Context::Current().Get<ClipCache>();
}
// The context's serial in the high half: a clip made outside a Host never shares an id (the
// backend's buffer key) with one made inside it.
uint64_t NextId() {
    // Serial 3 with lastId going from 4 to 5 gives 0x0000000300000005. The increment comes first,
    // so the low half starts at 1.
    return (uint64_t{Context::Current().serial()} << 32) | ++Cache().lastId;
}

// Little-endian reads within the bounds already checked by the caller.
uint16_t U16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
// Each byte is widened before its shift; a top byte of 128 or more shifted by 24 as a plain int
// would overflow into the sign bit.
uint32_t U32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// A whole file in memory as a read-only, forward-only Ogg stream.
struct MemoryStream {
    std::span<const uint8_t> bytes;
    size_t pos = 0;
};
// Follows fread: the result counts whole items, and 0 means the end. With size 1, 4096 asked and
// 100 bytes left, it copies 100. pos never passes the end, so the subtraction cannot wrap.
size_t ReadMemory(void* out, size_t size, size_t count, void* source) {
    auto* s = static_cast<MemoryStream*>(source);
    if (size == 0) return 0;
    const size_t n = std::min(count, (s->bytes.size() - s->pos) / size);
    if (n == 0) return 0;
    std::memcpy(out, s->bytes.data() + s->pos, n * size);
    s->pos += n * size;
    return n;
}

// Returns false only so that callers can write "return Fail(...), nullptr" as one statement; the
// comma operator discards it.
bool Fail(std::string* error, std::string message) {
    if (error) *error = std::move(message);
    return false;
}

// Only plain relative paths under the roots: no absolute paths, no "..".
bool SafeAssetPath(std::string_view path) {
    if (path.empty()) return false;
    std::filesystem::path p{std::string(path)};
    if (p.is_absolute() || p.has_root_name()) return false;
    // Compares whole path components: "music/../a.ogg" is refused, while "a..b.ogg" passes.
    for (const auto& part : p)
        if (part == "..") return false;
    return true;
}
}  // namespace

std::string AudioClip::name() const {
    return std::filesystem::path(path_).stem().string();
}

AudioClipPtr AudioClip::FromSamples(std::string name, int channels, int frequency,
                                    std::vector<int16_t> samples) {
    if (channels < 1 || channels > 2 || frequency <= 0) return nullptr;
    // The constructor is private, so make_shared could not reach it.
    std::shared_ptr<AudioClip> c(new AudioClip());
    c->path_ = std::move(name);
    c->channels_ = channels;
    c->frequency_ = frequency;
    c->frames_ = static_cast<int64_t>(samples.size()) / channels;
    // Drops an incomplete last frame: 7 stereo samples make 3 frames and keep 6 samples, so data()
    // always holds frames times channels.
    samples.resize(static_cast<size_t>(c->frames_) * channels);
    c->data_ = std::move(samples);
    c->id_ = NextId();
    return c;
}

AudioClipPtr AudioClip::DecodeWav(std::span<const uint8_t> b, std::string name, std::string* error) {
    const size_t n = b.size();
    if (n < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0)
        return Fail(error, name + ": not a RIFF/WAVE file"), nullptr;
    int format = 0, channels = 0, bits = 0;
    uint32_t rate = 0;
    const uint8_t* pcm = nullptr;
    size_t pcmSize = 0;
    size_t pos = 12;
    // The condition guarantees a full 8-byte chunk header, which also keeps avail from wrapping
    // below zero. Chunks may come in any order, so missing ones are reported after the loop.
    while (pos + 8 <= n) {
        const uint8_t* chunk = b.data() + pos;
        const uint32_t size = U32(chunk + 4);
        const size_t body = pos + 8;
        const size_t avail = n - body;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (size < 16 || size > avail) return Fail(error, name + ": broken fmt chunk"), nullptr;
            format = U16(chunk + 8);
            channels = U16(chunk + 10);
            rate = U32(chunk + 12);
            bits = U16(chunk + 22);
            // The sub-format starts 24 bytes into the chunk body, hence the need for at least 26
            // bytes. Its first two bytes carry the ordinary format code, so the checks below treat
            // both header kinds alike.
            if (format == 0xFFFE && size >= 26) format = U16(chunk + 32);  // extensible: sub-format
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            pcm = b.data() + body;
            pcmSize = std::min<size_t>(size, avail);  // a truncated file keeps what it has
        }
        if (size > avail) break;
        // A 5-byte chunk with its body at 20 puts the next header at 26, not 25.
        pos = body + size + (size & 1u);  // chunks are padded to even sizes
    }
    if (!format) return Fail(error, name + ": no fmt chunk"), nullptr;
    if (!pcm) return Fail(error, name + ": no data chunk"), nullptr;
    if (channels < 1 || channels > 2)
        return Fail(error, name + ": only mono and stereo are supported"), nullptr;
    if (rate == 0 || rate > 384000) return Fail(error, name + ": bad sample rate"), nullptr;
    const bool isFloat = format == 3;
    if (!(format == 1 && (bits == 8 || bits == 16 || bits == 24 || bits == 32)) && !(isFloat && bits == 32))
        return Fail(error, name + ": unsupported sample format " + std::to_string(format) + "/" +
                               std::to_string(bits) + " bit"),
               nullptr;
    const size_t bytesPer = static_cast<size_t>(bits / 8);
    // Rounds down to whole frames: 1003 bytes of 16-bit stereo give 501 samples, then 250 frames,
    // so count is 500.
    const size_t count = pcmSize / bytesPer / channels * channels;
    std::vector<int16_t> out(count);
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* s = pcm + i * bytesPer;
        int v = 0;
        if (isFloat) {
            float f;
            std::memcpy(&f, s, 4);
            // clamp lets NaN through, and converting NaN to int is undefined.
            if (!(f == f)) f = 0;  // NaN
            v = static_cast<int>(std::clamp(f, -1.0f, 1.0f) * 32767.0f);
        } else if (bits == 8) {
            // 8-bit WAV is unsigned around 128: 0 becomes -32768, 128 becomes 0 and 255 becomes
            // 32512.
            v = (static_cast<int>(s[0]) - 128) << 8;
        } else if (bits == 16) {
            v = static_cast<int16_t>(U16(s));
        } else if (bits == 24) {
            // Skips the lowest byte and keeps the top 16 bits; the 32-bit case below skips two.
            v = static_cast<int16_t>(U16(s + 1));
        } else {
            v = static_cast<int16_t>(U16(s + 2));
        }
        out[i] = static_cast<int16_t>(v);
    }
    return FromSamples(std::move(name), channels, static_cast<int>(rate), std::move(out));
}

AudioClipPtr AudioClip::DecodeOgg(std::span<const uint8_t> b, std::string name, std::string* error) {
    MemoryStream stream{b, 0};
    // No seeking: the stream is read once from the start, link after link.
    const ov_callbacks callbacks{ReadMemory, nullptr, nullptr, nullptr};
    OggVorbis_File vf;
    if (ov_open_callbacks(&stream, &vf, nullptr, 0, callbacks) != 0)
        return Fail(error, name + ": not a readable Ogg Vorbis stream"), nullptr;
    const vorbis_info* info = ov_info(&vf, -1);
    const int channels = info ? info->channels : 0;
    const long rate = info ? info->rate : 0;
    if (channels < 1 || rate <= 0 || rate > 384000) {
        // Once the open has succeeded, every way out must release the decoder's state.
        ov_clear(&vf);
        return Fail(error, name + ": stream without channels"), nullptr;
    }
    const int kept = std::min(channels, 2);  // more than stereo: keep the first two channels
    std::vector<int16_t> out;
    std::vector<int16_t> buffer(4096 * static_cast<size_t>(channels));
    bool tooLong = false, broken = false;
    for (;;) {
        int link = 0;
        // Requests little-endian, signed 16-bit output. The result is in bytes over all channels,
        // so it is divided by both below; one call yields at most 4096 frames.
        const long got = ov_read(&vf, reinterpret_cast<char*>(buffer.data()),
                                 static_cast<int>(buffer.size() * sizeof(int16_t)), 0, 2, 1, &link);
        if (got == OV_HOLE) continue;  // a gap in the data; decoding goes on after it
        if (got < 0) {
            broken = true;
            break;
        }
        if (got == 0) break;
        // A chained stream whose next part has another layout ends here.
        const vorbis_info* now = ov_info(&vf, -1);
        if (!now || now->channels != channels || now->rate != rate) break;
        const size_t frames = static_cast<size_t>(got) / sizeof(int16_t) / static_cast<size_t>(channels);
        // Tested before appending, so out never exceeds the limit. It counts kept samples, so mono
        // may run twice as long as stereo.
        if (out.size() + frames * kept > kMaxOggSamples) {
            tooLong = true;
            break;
        }
        for (size_t f = 0; f < frames; ++f)
            for (int c = 0; c < kept; ++c)
                out.push_back(buffer[f * static_cast<size_t>(channels) + static_cast<size_t>(c)]);
    }
    ov_clear(&vf);
    if (tooLong)
        return Fail(error, name + ": longer than the " + std::to_string(kMaxOggSamples / 2 / 48000 / 60) +
                               " minutes a clip may last"),
               nullptr;
    // A stream damaged part-way keeps the sound before the damage.
    if (broken && out.empty()) return Fail(error, name + ": not a readable Ogg Vorbis stream"), nullptr;
    return FromSamples(std::move(name), kept, static_cast<int>(rate), std::move(out));
}

// The key is the path exactly as given. A failure is stored as null, so a file added later is not
// noticed until ClearCache.
AudioClipPtr AudioClip::Load(std::string_view path) {
    ClipCache& c = Cache();
    if (auto it = c.byPath.find(path); it != c.byPath.end()) return it->second;
    AudioClipPtr clip;
    std::string error;
    if (!SafeAssetPath(path)) {
        error = "sound path \"" + std::string(path) + "\" must be relative to the asset folders";
    } else if (auto file = Resources::Locate(path); !file) {
        error = std::string(path) + ": no such sound under the asset folders";
    } else {
        std::ifstream in(*file, std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::string ext = file->extension().string();
        for (auto& ch : ext) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        if (ext == ".ogg")
            clip = DecodeOgg(bytes, std::string(path), &error);
        else
            clip = DecodeWav(bytes, std::string(path), &error);
        // Decoder messages name only the asset path; this adds which file on disk was read.
        if (!clip && error.find(file->string()) == std::string::npos) error = file->string() + ": " + error;
    }
    if (!clip) Log::Error(error);
    c.byPath.emplace(std::string(path), clip);
    return clip;
}

void AudioClip::ClearCache() {
    Cache().byPath.clear();
}

int AudioClip::UnloadUnused() {
    int dropped = 0;
    auto& byPath = Cache().byPath;
    for (auto it = byPath.begin(); it != byPath.end();) {
        // A count of 1 means the cache is the sole holder. Null entries fail the first test and
        // stay.
        if (it->second && it->second.use_count() == 1) {
            it = byPath.erase(it);
            ++dropped;
        } else {
            ++it;
        }
    }
    return dropped;
}

// Only a value of the wrong type fails the read, leaving v untouched. A clip that cannot be loaded
// gives a warning and a null v.
bool Codec<AudioClipPtr>::Read(const Json& j, AudioClipPtr& v, ReadContext& ctx) {
    if (j.is_null() || (j.is_string() && j.get<std::string>().empty())) {
        v.reset();
        return true;
    }
    if (!j.is_string()) return ctx.Error("expected a sound path"), false;
    v = AudioClip::Load(j.get<std::string>());
    if (!v) ctx.Warning("sound \"" + j.get<std::string>() + "\" could not be loaded");
    return true;
}

// A clip built by FromSamples writes the name it was given, which reads back only if Load finds a
// file under it.
void Codec<AudioClipPtr>::Write(const AudioClipPtr& v, Json& out, const WriteContext&) {
    out = v ? Json(v->path()) : Json(nullptr);
}

}  // namespace engine
