/*
 * Turns normalised time into eased progress and converts ease numbers to names and back. EaseValue
 * clamps the time, settles both ends, then picks one formula; the power curves share small helpers
 * and the bounce curves all derive from one falling-ball function. The name functions share a
 * table indexed by the ease's number, so the table's order and the enum's numbers must change
 * together. There is no mutable state.
 */
#include "engine/tween/Ease.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/Math.h"

namespace engine {

namespace {

constexpr float kBack = 1.70158f;            // the usual ~10% overshoot
constexpr float kBackInOut = kBack * 1.525f;

// Four parabolas of equal steepness, each touching 1 where it meets the next. At t = 0.5 the
// second arc applies: t becomes about -0.045, and 7.5625 * t * t + 0.75 gives about 0.766.
float OutBounce(float t) {
    constexpr float n = 7.5625f, d = 2.75f;
    if (t < 1 / d) return n * t * t;
    if (t < 2 / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

float Pow(float t, int n) {
    float r = 1;
    for (int i = 0; i < n; ++i) r *= t;
    return r;
}
float In(float t, int n) { return Pow(t, n); }
float Out(float t, int n) { return 1 - Pow(1 - t, n); }
float InOut(float t, int n) {
    return t < 0.5f ? Pow(2 * t, n) / 2 : 1 - Pow(-2 * t + 2, n) / 2;
}

// Position in the table is the ease's number. Slot 0 is a filler because the numbers start at 1,
// so 31 eases need 32 entries.
constexpr std::array<std::string_view, 32> kNames = {
    "",          "Linear",    "InSine",     "OutSine",      "InOutSine",  "InQuad",     "OutQuad",
    "InOutQuad", "InCubic",   "OutCubic",   "InOutCubic",   "InQuart",    "OutQuart",   "InOutQuart",
    "InQuint",   "OutQuint",  "InOutQuint", "InExpo",       "OutExpo",    "InOutExpo",  "InCirc",
    "OutCirc",   "InOutCirc", "InElastic",  "OutElastic",   "InOutElastic", "InBack",   "OutBack",
    "InOutBack", "InBounce",  "OutBounce",  "InOutBounce"};

}  // namespace

float EaseValue(Ease ease, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    // Exact ends for every curve, so a finished tween lands on its end value.
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    // Sine speeds of the elastic curves: c4 makes one swing take 0.3 of the tween, c5 0.225 of it.
    constexpr float c4 = 2 * kPi / 3, c5 = 2 * kPi / 4.5f;
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::InSine: return 1 - std::cos(t * kPi / 2);
        case Ease::OutSine: return std::sin(t * kPi / 2);
        case Ease::InOutSine: return -(std::cos(kPi * t) - 1) / 2;
        case Ease::InQuad: return In(t, 2);
        case Ease::OutQuad: return Out(t, 2);
        case Ease::InOutQuad: return InOut(t, 2);
        case Ease::InCubic: return In(t, 3);
        case Ease::OutCubic: return Out(t, 3);
        case Ease::InOutCubic: return InOut(t, 3);
        case Ease::InQuart: return In(t, 4);
        case Ease::OutQuart: return Out(t, 4);
        case Ease::InOutQuart: return InOut(t, 4);
        case Ease::InQuint: return In(t, 5);
        case Ease::OutQuint: return Out(t, 5);
        case Ease::InOutQuint: return InOut(t, 5);
        // The formula gives 2^-10, not 0, at t = 0, so it relies on the early returns above for
        // its exact ends; OutExpo does the same at t = 1.
        case Ease::InExpo: return std::pow(2.0f, 10 * t - 10);
        case Ease::OutExpo: return 1 - std::pow(2.0f, -10 * t);
        case Ease::InOutExpo:
            return t < 0.5f ? std::pow(2.0f, 20 * t - 10) / 2 : (2 - std::pow(2.0f, -20 * t + 10)) / 2;
        case Ease::InCirc: return 1 - std::sqrt(1 - t * t);
        case Ease::OutCirc: return std::sqrt(1 - (t - 1) * (t - 1));
        case Ease::InOutCirc:
            return t < 0.5f ? (1 - std::sqrt(1 - 4 * t * t)) / 2
                            : (std::sqrt(1 - (-2 * t + 2) * (-2 * t + 2)) + 1) / 2;
        case Ease::InElastic: return -std::pow(2.0f, 10 * t - 10) * std::sin((t * 10 - 10.75f) * c4);
        case Ease::OutElastic: return std::pow(2.0f, -10 * t) * std::sin((t * 10 - 0.75f) * c4) + 1;
        case Ease::InOutElastic:
            return t < 0.5f ? -(std::pow(2.0f, 20 * t - 10) * std::sin((20 * t - 11.125f) * c5)) / 2
                            : std::pow(2.0f, -20 * t + 10) * std::sin((20 * t - 11.125f) * c5) / 2 + 1;
        // Goes below 0 before it rises: t = 0.5 gives about -0.088.
        case Ease::InBack: return (kBack + 1) * t * t * t - kBack * t * t;
        case Ease::OutBack: {
            float u = t - 1;
            return 1 + (kBack + 1) * u * u * u + kBack * u * u;
        }
        case Ease::InOutBack: {
            float u = 2 * t;
            return t < 0.5f ? u * u * ((kBackInOut + 1) * u - kBackInOut) / 2
                            : ((u - 2) * (u - 2) * ((kBackInOut + 1) * (u - 2) + kBackInOut) + 2) / 2;
        }
        case Ease::InBounce: return 1 - OutBounce(1 - t);
        case Ease::OutBounce: return OutBounce(t);
        case Ease::InOutBounce: return t < 0.5f ? (1 - OutBounce(1 - 2 * t)) / 2 : (1 + OutBounce(2 * t - 1)) / 2;
    }
    // Reached when the number matches no enumerator, for example one cast from stored data.
    return t;
}

// Numbers outside 1..31 give an empty view. The other views point at string literals, so they stay
// valid for the whole run.
std::string_view EaseName(Ease ease) {
    int i = static_cast<int>(ease);
    return i > 0 && i < static_cast<int>(kNames.size()) ? kNames[static_cast<size_t>(i)] : std::string_view{};
}

// Exact, case-sensitive match. The scan starts at 1 so the filler slot is no result, and `out`
// keeps its old value on failure.
bool TryParseEase(std::string_view name, Ease& out) {
    for (size_t i = 1; i < kNames.size(); ++i)
        if (kNames[i] == name) {
            out = static_cast<Ease>(i);
            return true;
        }
    return false;
}

}  // namespace engine
