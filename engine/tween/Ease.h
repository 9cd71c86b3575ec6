// Ease: the easing curves of the tween module.
//
// EaseValue(ease, t) maps the normalised time t in [0, 1] to the eased progress: 0 at t = 0
// and 1 at t = 1 for every curve; back and elastic curves overshoot in between. The numbers
// are fixed because scenes and data assets store an ease as its number. Pure functions, any
// thread.
#pragma once

#include <string_view>

namespace engine {

enum class Ease : int {
    Linear = 1,
    InSine = 2, OutSine = 3, InOutSine = 4,
    InQuad = 5, OutQuad = 6, InOutQuad = 7,
    InCubic = 8, OutCubic = 9, InOutCubic = 10,
    InQuart = 11, OutQuart = 12, InOutQuart = 13,
    InQuint = 14, OutQuint = 15, InOutQuint = 16,
    InExpo = 17, OutExpo = 18, InOutExpo = 19,
    InCirc = 20, OutCirc = 21, InOutCirc = 22,
    InElastic = 23, OutElastic = 24, InOutElastic = 25,
    InBack = 26, OutBack = 27, InOutBack = 28,
    InBounce = 29, OutBounce = 30, InOutBounce = 31,
};

// The default of a new tween (sequences default to Linear).
inline constexpr Ease kDefaultEase = Ease::OutQuad;

// Eased progress at t (clamped to [0, 1]); an unknown number eases linearly.
float EaseValue(Ease ease, float t);

// "InOutBack" <-> Ease::InOutBack, for authored data and logs. Unknown names answer false.
std::string_view EaseName(Ease ease);
bool TryParseEase(std::string_view name, Ease& out);

}  // namespace engine
