// soundgen: writes the game's placeholder sounds as WAV files (mono, 16-bit, 22,050 Hz):
// numbered sound effects, music loops and car engine loops, all synthesised here from the
// tables below, so nothing is downloaded. Usage: antler_soundgen <asset folder>; writes
// <folder>/sounds/..., <folder>/music/... and, last, <folder>/sounds.stamp for the build.
//
// Change the tables to change the set; each row gives its own file name.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Every length and phase step is worked out from this rate and WriteWav puts it in the header, so
// a change keeps pitch and duration. The engine noise filter is the exception: its fixed 0.2 per
// sample would move its cutoff with the rate.
constexpr int kRate = 22050;
constexpr double kPi = 3.14159265358979323846;

enum class Recipe {
    Sweep,  // a sine tone gliding from f0 to f1
    Noise,  // a noise burst, low-passed from f1 down towards f0
    Blip,   // two short square-ish notes, f0 then f1
    Zap,    // a frequency-modulated tone falling from f0 to f1
};

// f0 and f1 are in hertz. Zap takes the ratio f1 / f0 to a power, so both must be above zero
// there. The row's index also seeds its noise, so inserting a row changes the noise of the Noise
// rows after it.
struct Effect {
    const char* path;
    Recipe recipe;
    float seconds;
    float f0, f1;
};

// Sound effects by id: the effect data asset lists them in this order.
const Effect kEffects[] = {
    {"sounds/se_000.wav", Recipe::Sweep, 0.25f, 220.0f, 440.0f},
    {"sounds/se_001.wav", Recipe::Noise, 0.15f, 329.6f, 1318.4f},
    {"sounds/se_002.wav", Recipe::Blip, 0.20f, 493.9f, 617.4f},
    {"sounds/se_003.wav", Recipe::Zap, 0.30f, 740.0f, 185.0f},
    {"sounds/se_004.wav", Recipe::Sweep, 0.30f, 1108.7f, 554.4f},
    {"sounds/se_005.wav", Recipe::Noise, 0.25f, 1661.2f, 6644.8f},
    {"sounds/se_006.wav", Recipe::Blip, 0.25f, 311.1f, 466.7f},
    {"sounds/se_007.wav", Recipe::Zap, 0.35f, 466.2f, 116.5f},
    {"sounds/se_008.wav", Recipe::Sweep, 0.35f, 698.5f, 1397.0f},
    {"sounds/se_009.wav", Recipe::Noise, 0.35f, 1046.5f, 4186.0f},
    {"sounds/se_010.wav", Recipe::Blip, 0.30f, 1568.0f, 1960.0f},
    {"sounds/se_011.wav", Recipe::Zap, 0.40f, 293.7f, 73.4f},
    {"sounds/se_012.wav", Recipe::Sweep, 0.40f, 440.0f, 220.0f},
    {"sounds/se_013.wav", Recipe::Noise, 0.45f, 659.3f, 2637.2f},
    {"sounds/se_014.wav", Recipe::Blip, 0.20f, 987.8f, 1481.7f},
    {"sounds/se_015.wav", Recipe::Zap, 0.30f, 1480.0f, 370.0f},
    {"sounds/se_016.wav", Recipe::Sweep, 0.25f, 277.2f, 554.4f},
    {"sounds/se_017.wav", Recipe::Noise, 0.15f, 415.3f, 1661.2f},
    {"sounds/se_018.wav", Recipe::Blip, 0.25f, 622.3f, 777.9f},
    {"sounds/se_019.wav", Recipe::Zap, 0.35f, 932.3f, 233.1f},
    {"sounds/se_020.wav", Recipe::Sweep, 0.30f, 1396.9f, 698.5f},
    {"sounds/se_021.wav", Recipe::Noise, 0.25f, 261.6f, 1046.4f},
    {"sounds/se_022.wav", Recipe::Blip, 0.30f, 392.0f, 588.0f},
    {"sounds/se_023.wav", Recipe::Zap, 0.40f, 587.3f, 146.8f},
    {"sounds/se_024.wav", Recipe::Sweep, 0.35f, 880.0f, 1760.0f},
    {"sounds/se_025.wav", Recipe::Noise, 0.35f, 1318.5f, 5274.0f},
    {"sounds/se_026.wav", Recipe::Blip, 0.20f, 246.9f, 308.6f},
    {"sounds/se_027.wav", Recipe::Zap, 0.30f, 370.0f, 92.5f},
    {"sounds/se_028.wav", Recipe::Sweep, 0.40f, 554.4f, 277.2f},
    {"sounds/se_029.wav", Recipe::Noise, 0.45f, 830.6f, 3322.4f},
    {"sounds/se_030.wav", Recipe::Blip, 0.25f, 1244.5f, 1866.8f},
    {"sounds/se_031.wav", Recipe::Zap, 0.35f, 233.1f, 58.3f},
    {"sounds/se_032.wav", Recipe::Sweep, 0.25f, 349.2f, 698.4f},
    {"sounds/se_033.wav", Recipe::Noise, 0.15f, 523.3f, 2093.2f},
    {"sounds/se_034.wav", Recipe::Blip, 0.30f, 784.0f, 980.0f},
    {"sounds/se_035.wav", Recipe::Zap, 0.40f, 1174.7f, 293.7f},
    {"sounds/se_036.wav", Recipe::Sweep, 0.30f, 220.0f, 110.0f},
    {"sounds/se_037.wav", Recipe::Noise, 0.25f, 329.6f, 1318.4f},
    {"sounds/se_038.wav", Recipe::Blip, 0.20f, 493.9f, 740.8f},
    {"sounds/se_039.wav", Recipe::Zap, 0.30f, 740.0f, 185.0f},
    {"sounds/se_040.wav", Recipe::Sweep, 0.35f, 1108.7f, 2217.4f},
    {"sounds/se_041.wav", Recipe::Noise, 0.35f, 1661.2f, 6644.8f},
    {"sounds/se_042.wav", Recipe::Blip, 0.25f, 311.1f, 388.9f},
    {"sounds/se_043.wav", Recipe::Zap, 0.35f, 466.2f, 116.5f},
    {"sounds/se_044.wav", Recipe::Sweep, 0.40f, 698.5f, 349.2f},
    {"sounds/se_045.wav", Recipe::Noise, 0.45f, 1046.5f, 4186.0f},
    {"sounds/se_046.wav", Recipe::Blip, 0.30f, 1568.0f, 2352.0f},
    {"sounds/se_047.wav", Recipe::Zap, 0.40f, 293.7f, 73.4f},
    {"sounds/se_048.wav", Recipe::Sweep, 0.25f, 440.0f, 880.0f},
    {"sounds/se_049.wav", Recipe::Noise, 0.15f, 659.3f, 2637.2f},
    {"sounds/se_050.wav", Recipe::Blip, 0.20f, 987.8f, 1234.8f},
    {"sounds/se_051.wav", Recipe::Zap, 0.30f, 1480.0f, 370.0f},
    {"sounds/se_052.wav", Recipe::Sweep, 0.30f, 277.2f, 138.6f},
    {"sounds/se_053.wav", Recipe::Noise, 0.25f, 415.3f, 1661.2f},
    {"sounds/se_054.wav", Recipe::Blip, 0.25f, 622.3f, 933.4f},
    {"sounds/se_055.wav", Recipe::Zap, 0.35f, 932.3f, 233.1f},
    {"sounds/se_056.wav", Recipe::Sweep, 0.35f, 1396.9f, 2793.8f},
    {"sounds/se_057.wav", Recipe::Noise, 0.35f, 261.6f, 1046.4f},
    {"sounds/se_058.wav", Recipe::Blip, 0.30f, 392.0f, 490.0f},
    {"sounds/se_059.wav", Recipe::Zap, 0.40f, 587.3f, 146.8f},
    {"sounds/se_060.wav", Recipe::Sweep, 0.40f, 880.0f, 440.0f},
    {"sounds/se_061.wav", Recipe::Noise, 0.45f, 1318.5f, 5274.0f},
    {"sounds/se_062.wav", Recipe::Blip, 0.20f, 246.9f, 370.4f},
    {"sounds/se_063.wav", Recipe::Zap, 0.30f, 370.0f, 92.5f},
};

// Tense, Boss and Dark use the minor scale. Bright and Boss get a clipped, harder tone and Space a
// modulated one, while Calm and Space leave out the low thump.
enum class Mood { Calm, Bright, Tense, Boss, Space, Dark };

struct Track {
    const char* path;
    Mood mood;
    // A MIDI note number: the melody plays from an octave above it and the bass from an octave
    // below.
    int rootMidi;   // key of the loop
    int bpm;
    float seconds;  // loop length
    unsigned seed;  // picks the melody
};

// Music loops: every disaster level, era, boss, the jukebox and the special scenes.
const Track kTracks[] = {
    {"music/bgm_e.wav", Mood::Calm, 60, 100, 4.8f, 1},
    {"music/bgm_d.wav", Mood::Bright, 62, 112, 4.3f, 2},
    {"music/bgm_c.wav", Mood::Bright, 64, 124, 3.9f, 3},
    {"music/bgm_b.wav", Mood::Tense, 57, 136, 3.5f, 4},
    {"music/bgm_a.wav", Mood::Tense, 59, 148, 3.2f, 5},
    {"music/bgm_s.wav", Mood::Boss, 55, 160, 3.0f, 6},
    {"music/bgm_era_normal.wav", Mood::Calm, 65, 96, 5.0f, 7},
    {"music/bgm_era_future.wav", Mood::Space, 62, 118, 4.1f, 8},
    {"music/bgm_era_bossdeer.wav", Mood::Dark, 52, 132, 3.6f, 9},
    {"music/bgm_era_space.wav", Mood::Space, 57, 90, 5.3f, 10},
    {"music/bgm_boss_koala.wav", Mood::Boss, 58, 150, 3.2f, 11},
    {"music/bgm_boss_dog.wav", Mood::Boss, 53, 156, 3.1f, 12},
    {"music/bgm_boss_deer.wav", Mood::Dark, 50, 140, 3.4f, 13},
    {"music/bgm_juke.wav", Mood::Bright, 67, 120, 4.0f, 14},
    {"music/bgm_warp.wav", Mood::Space, 69, 140, 3.4f, 15},
    {"music/bgm_riding.wav", Mood::Bright, 63, 128, 3.8f, 16},
    {"music/bgm_title.wav", Mood::Calm, 67, 92, 5.2f, 17},
    {"music/bgm_suspence.wav", Mood::Dark, 48, 70, 5.5f, 18},
    {"music/bgm_credits.wav", Mood::Calm, 60, 84, 5.7f, 19},
};

struct Engine {
    const char* path;
    // Keep this a whole number, because the file lasts one second and the sine parts only end
    // where they began if they complete whole cycles.
    float hz;       // firing rate of the engine hum
    float rough;    // share of noise
    bool future;    // the future era's engines hum smoothly with a high whine
};

// Car engine loops (one second each; the car audio cross-fades and pitches them).
const Engine kEngines[] = {
    {"sounds/car_accel_high.wav", 95, 0.35f, false},  {"sounds/car_accel_low.wav", 45, 0.30f, false},
    {"sounds/car_decel_high.wav", 80, 0.25f, false},  {"sounds/car_decel_low.wav", 38, 0.20f, false},
    {"sounds/car_accel_high_sf.wav", 95, 0.08f, true}, {"sounds/car_accel_low_sf.wav", 45, 0.06f, true},
    {"sounds/car_decel_high_sf.wav", 80, 0.05f, true}, {"sounds/car_decel_low_sf.wav", 38, 0.04f, true},
};

// Small deterministic generator: the same build makes the same files.
struct Rng {
    // Must not be 0, since the shifts and xors in Next would then return 0 for ever. The + 1 in
    // the constructor gives seed 0 a working state.
    uint32_t s;
    explicit Rng(uint32_t seed) : s(seed * 2654435761u + 1u) {}
    uint32_t Next() {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        return s;
    }
    // Keeps the top 24 bits, which a float holds exactly, so the largest result is 16777215 /
    // 16777216 and rounding cannot lift it to 1.
    float Unit() { return static_cast<float>(Next() >> 8) / 16777216.0f; }  // [0, 1)
    float Signed() { return Unit() * 2.0f - 1.0f; }
};

// Note 69 is 440 Hz and 12 semitones double the frequency, so note 57 gives 220 Hz.
double MidiHz(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }

// Attack-decay envelope over [0, 1].
float Envelope(float t, float attack, float sharp) {
    // Rises in a straight line from 0 to 1. An attack of 0 skips this branch and so avoids the
    // division by zero; attack must stay below 1 for the decay's divisor.
    if (t < attack) return t / attack;
    // The max keeps the base from going negative, where a fractional power would give NaN. With
    // attack 0.02 and sharp 1.5, t = 0.51 leaves 0.49 / 0.98 = 0.5 of the decay, and 0.5 to the
    // power 1.5 is about 0.35.
    return std::pow(std::max(0.0f, 1.0f - (t - attack) / (1.0f - attack)), sharp);
}

std::vector<float> MakeEffect(const Effect& e, unsigned id) {
    // Fractions of a sample are dropped: 0.25 s gives 5512.5, so 5512 samples.
    const int n = static_cast<int>(e.seconds * kRate);
    std::vector<float> out(static_cast<size_t>(n));
    // Only Noise draws from this. The offset keeps effect seeds (from 101) apart from the track
    // seeds (1 to 19) and the engine seeds (from 500).
    Rng rng(id + 101);
    // Phases and filter state live outside the loop because each sample continues from the last
    // one; resetting them would click.
    double phase = 0, mod = 0;
    float lp = 0;
    for (int i = 0; i < n; ++i) {
        const float u = static_cast<float>(i) / static_cast<float>(n);
        float v = 0;
        // A recipe with no case here would leave v at 0 and produce a silent file of the right
        // length.
        switch (e.recipe) {
        case Recipe::Sweep: {
            // The phase is summed from the current frequency instead of computed as frequency
            // times time. For a glide from 220 to 440 Hz the direct product would really end at
            // 660 Hz, because the changing frequency also adds to the slope of the phase.
            phase += 2 * kPi * (e.f0 + (e.f1 - e.f0) * u) / kRate;
            v = static_cast<float>(std::sin(phase)) * Envelope(u, 0.02f, 1.5f);
            break;
        }
        case Recipe::Noise: {
            const float cutoff = e.f1 + (e.f0 - e.f1) * u;
            // One-pole low-pass coefficient. At 1318.4 Hz it is about 0.38; at 6644.8 Hz the
            // formula gives about 1.89, so the cap makes the filter pass the raw noise. Without
            // the cap it would overshoot, and above 2 it would diverge.
            const float a = std::min(1.0f, static_cast<float>(2 * kPi * cutoff / kRate));
            lp += a * (rng.Signed() - lp);
            // The 1.6 makes up for level lost in the filter. A peak can reach 1.6 * 0.8 = 1.28,
            // which WriteWav clamps.
            v = lp * 1.6f * Envelope(u, 0.01f, 2.5f);
            break;
        }
        case Recipe::Blip: {
            const bool second = u >= 0.5f;
            phase += 2 * kPi * (second ? e.f1 : e.f0) / kRate;
            // Runs from 0 to 1 within each half, so both notes get an attack and decay of their
            // own and the pitch changes while the level is close to zero.
            const float local = second ? (u - 0.5f) * 2 : u * 2;
            const float s = static_cast<float>(std::sin(phase));
            // Tripling and clipping flattens the sine wherever it exceeds a third, which gives the
            // square-like tone; 0.6 then lowers it because a flattened wave is louder.
            v = std::clamp(s * 3.0f, -1.0f, 1.0f) * 0.6f * Envelope(local, 0.05f, 1.2f);
            break;
        }
        case Recipe::Zap: {
            // Glides by equal ratios, so the pitch falls evenly to the ear: from 740 to 185 Hz the
            // halfway point is 370 Hz, one of the two octaves.
            const double f = e.f0 * std::pow(e.f1 / e.f0, u);
            mod += 2 * kPi * f * 1.5 / kRate;
            // The modulator runs at 1.5 times f and swings the pitch by 60 percent, between 0.4 f
            // and 1.6 f, so the phase step stays positive.
            phase += 2 * kPi * f / kRate + 0.6 * std::sin(mod) * 2 * kPi * f / kRate;
            v = static_cast<float>(std::sin(phase)) * Envelope(u, 0.01f, 1.0f);
            break;
        }
        }
        out[static_cast<size_t>(i)] = v * 0.8f;
    }
    return out;
}

// Draws the whole melody first, then mixes melody, bass, thump and hat sample by sample. Their
// peak levels add up to at most 0.28 + 0.22 + 0.35 + 0.09 = 0.94, so the mix stays below clipping;
// raise one and the sum needs checking again.
std::vector<float> MakeTrack(const Track& t) {
    const int n = static_cast<int>(t.seconds * kRate);
    std::vector<float> out(static_cast<size_t>(n), 0.0f);
    Rng rng(t.seed);
    static const int kMajor[] = {0, 2, 4, 7, 9, 12, 14};   // pentatonic-ish: never clashes
    static const int kMinor[] = {0, 3, 5, 7, 10, 12, 15};
    const bool minor = t.mood == Mood::Tense || t.mood == Mood::Boss || t.mood == Mood::Dark;
    const int* scale = minor ? kMinor : kMajor;
    const double beat = 60.0 / t.bpm;
    const double step = beat / 2;  // eighth notes
    // At 112 bpm a step is about 0.268 s, so 4.3 s holds 16 whole steps and a short remainder. The
    // minimum of 1 keeps melody[0] valid for a loop shorter than one step.
    const int steps = std::max(1, static_cast<int>(t.seconds / step));
    std::vector<int> melody(static_cast<size_t>(steps));
    // About one step in five is a rest, stored as -1. The modulus 7 is the length of both scale
    // tables, so change them together. These draws also set where the hat noise starts in the
    // generator's sequence.
    for (int s = 0; s < steps; ++s) melody[static_cast<size_t>(s)] = rng.Unit() < 0.2f ? -1 : scale[rng.Next() % 7];
    // Semitones above the bass root, one for each of four bars.
    const int bass[] = {0, minor ? 8 : 5, minor ? 3 : 7, minor ? 10 : 9};
    const float noteLen = static_cast<float>(step * kRate);
    for (int i = 0; i < n; ++i) {
        const double time = static_cast<double>(i) / kRate;
        // Samples left over after the last whole step stay on that step, which keeps the index in
        // range.
        const int s = std::min(steps - 1, static_cast<int>(time / step));
        // Passes 1 in that remainder. The clamp below then holds the envelope at its end, so the
        // melody is silent until the loop restarts.
        const float inNote = static_cast<float>(i - s * noteLen) / noteLen;
        float v = 0;
        if (melody[static_cast<size_t>(s)] >= 0) {
            // Root 60 with scale entry 7 is note 79, about 784 Hz.
            const double hz = MidiHz(t.rootMidi + 12 + melody[static_cast<size_t>(s)]);
            // Absolute time will do here because the pitch is fixed within a note. The phase may
            // jump between notes, but the envelope starts each one from about zero and hides it.
            const double ph = 2 * kPi * hz * time;
            float tone = static_cast<float>(std::sin(ph));
            if (t.mood == Mood::Bright || t.mood == Mood::Boss) tone = std::clamp(tone * 2.0f, -1.0f, 1.0f);
            if (t.mood == Mood::Space) tone = static_cast<float>(std::sin(ph + 2.0 * std::sin(ph * 0.5)));
            v += 0.28f * tone * Envelope(std::clamp(inNote, 0.0f, 1.0f), 0.05f, 1.5f);
        }
        // Bass: one chord root per bar of four beats.
        const int bar = static_cast<int>(time / (beat * 4)) % 4;
        // The bar index wraps after four, but a loop may end sooner: 4.8 s at 100 bpm covers two
        // bars of 2.4 s.
        v += 0.22f * static_cast<float>(std::sin(2 * kPi * MidiHz(t.rootMidi - 12 + bass[bar]) * time));
        // Pulse on every beat: a click for the calm tracks, a thump and hat for the others.
        const double inBeat = std::fmod(time, beat) / beat;
        if (t.mood != Mood::Calm && t.mood != Mood::Space)
            v += 0.35f * static_cast<float>(std::sin(2 * kPi * 55.0 * time)) * static_cast<float>(std::exp(-inBeat * 18));
        // Adding half a beat before the remainder puts the hat midway between the thumps.
        const double inHalf = std::fmod(time + beat / 2, beat) / beat;
        v += (t.mood == Mood::Calm ? 0.04f : 0.09f) * rng.Signed() * static_cast<float>(std::exp(-inHalf * 40));
        out[static_cast<size_t>(i)] = v;
    }
    // Short fades at both ends so the loop point does not click.
    const int fade = std::min(n / 2, kRate / 100);
    // The ramps last 220 samples, about 10 ms, and bring the first and last sample to exactly 0.
    // Capping them at n / 2 keeps them from overlapping, and a track of 0 or 1 samples skips the
    // loop and its division.
    for (int i = 0; i < fade; ++i) {
        const float g = static_cast<float>(i) / static_cast<float>(fade);
        out[static_cast<size_t>(i)] *= g;
        out[static_cast<size_t>(n - 1 - i)] *= g;
    }
    return out;
}

std::vector<float> MakeEngine(const Engine& e, unsigned id) {
    const int n = kRate;  // one second: a whole number of cycles of every part, so it loops
    std::vector<float> out(static_cast<size_t>(n));
    Rng rng(id + 500);
    float lp = 0;
    for (int i = 0; i < n; ++i) {
        const double time = static_cast<double>(i) / kRate;
        // At 95 Hz the hum and its two overtones complete 95, 190 and 285 cycles in the file; the
        // whine below, at twelve times the rate, completes 1140.
        const double ph = 2 * kPi * e.hz * time;
        float v = 0.45f * static_cast<float>(std::sin(ph)) + 0.25f * static_cast<float>(std::sin(2 * ph + 0.5));
        v += 0.15f * static_cast<float>(std::sin(3 * ph));
        if (e.future) v += 0.12f * static_cast<float>(std::sin(2 * kPi * e.hz * 12 * time));
        lp += 0.2f * (rng.Signed() - lp);
        // The shares add up to 1, so a higher rough lowers the hum as it brings in noise. The 2.5
        // restores level lost in the low-pass.
        v = v * (1 - e.rough) + lp * 2.5f * e.rough;
        out[static_cast<size_t>(i)] = v * 0.7f;
    }
    return out;
}

// WAV stores the low byte first. Shifting makes that independent of the host: 22050 is 0x5622 and
// goes out as 0x22, 0x56.
void Put16(std::vector<char>& b, uint16_t v) {
    b.push_back(static_cast<char>(v & 0xFF));
    b.push_back(static_cast<char>(v >> 8));
}
void Put32(std::vector<char>& b, uint32_t v) {
    for (int k = 0; k < 4; ++k) b.push_back(static_cast<char>((v >> (8 * k)) & 0xFF));
}

// Builds the whole file in memory, a 44-byte header and then the samples, so the sizes in the
// header are known before anything is written.
bool WriteWav(const std::filesystem::path& file, const std::vector<float>& samples) {
    std::vector<char> b;
    const uint32_t dataSize = static_cast<uint32_t>(samples.size() * 2);
    b.reserve(44 + dataSize);
    b.insert(b.end(), {'R', 'I', 'F', 'F'});
    // The RIFF size leaves out its own first 8 bytes: 44 + dataSize - 8.
    Put32(b, 36 + dataSize);
    b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    Put32(b, 16);
    Put16(b, 1);  // PCM
    Put16(b, 1);  // mono
    Put32(b, kRate);
    // Bytes per second for one channel of 2-byte samples. This, the 2-byte frame size and the 16
    // bits below must change together with the sample format.
    Put32(b, kRate * 2);
    Put16(b, 2);
    Put16(b, 16);
    b.insert(b.end(), {'d', 'a', 't', 'a'});
    Put32(b, dataSize);
    for (float s : samples) {
        // Without the clamp, 1.28 would scale to about 41942, which does not fit 16 bits and would
        // wrap to a negative value, heard as a crackle.
        const float c = std::clamp(s, -1.0f, 1.0f);
        Put16(b, static_cast<uint16_t>(static_cast<int16_t>(std::lround(c * 32767.0f))));
    }
    std::filesystem::create_directories(file.parent_path());
    // Written beside and renamed, so a reader never sees half a file.
    const std::filesystem::path tmp = file.string() + ".tmp";
    {
        // The inner block ends the stream before the rename, so the file is flushed and closed by
        // then.
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out.write(b.data(), static_cast<std::streamsize>(b.size()));
        if (!out) return false;
    }
    std::error_code ec;
    // Replaces an existing file. The error_code form reports failure through the return value
    // instead of throwing.
    std::filesystem::rename(tmp, file, ec);
    return !ec;
}

}  // namespace

// Returns 2 for wrong usage and 1 at the first file that cannot be written, leaving the stamp
// untouched in that case.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: antler_soundgen <asset folder>\n");
        return 2;
    }
    const std::filesystem::path root = argv[1];
    int written = 0;
    auto write = [&](const char* path, const std::vector<float>& s) {
        if (!WriteWav(root / path, s)) {
            std::fprintf(stderr, "antler_soundgen: cannot write %s\n", (root / path).string().c_str());
            return false;
        }
        ++written;
        return true;
    };
    unsigned id = 0;
    for (const Effect& e : kEffects)
        if (!write(e.path, MakeEffect(e, id++))) return 1;
    for (const Track& t : kTracks)
        if (!write(t.path, MakeTrack(t))) return 1;
    // Restarting at 0 makes engine seeds depend only on their own table, so adding an effect
    // leaves the engine files unchanged.
    id = 0;
    for (const Engine& e : kEngines)
        if (!write(e.path, MakeEngine(e, id++))) return 1;
    // Reached only after every write succeeded, so a new stamp means a full set: 64 effects, 19
    // tracks and 8 engines give "91 files".
    std::ofstream(root / "sounds.stamp") << written << " files\n";
    return 0;
}
