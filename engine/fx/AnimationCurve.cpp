/*
 * Keeps a list of keys in time order and evaluates it as a cubic Hermite curve. The constructor
 * and AddKey maintain that order, which Evaluate's binary search for the two surrounding keys
 * depends on.
 */
#include "engine/fx/AnimationCurve.h"

#include <algorithm>

namespace engine {

void CurveKey::Describe(Schema<CurveKey>& s) {
    s.Field("time", &CurveKey::time);
    s.Field("value", &CurveKey::value);
    s.Field("inTangent", &CurveKey::inTangent);
    s.Field("outTangent", &CurveKey::outTangent);
}

void AnimationCurve::Describe(Schema<AnimationCurve>& s) {
    s.Field("keys", &AnimationCurve::keys_);
}

AnimationCurve::AnimationCurve(std::vector<CurveKey> keys) : keys_(std::move(keys)) {
    std::stable_sort(keys_.begin(), keys_.end(),
                     [](const CurveKey& a, const CurveKey& b) { return a.time < b.time; });
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
    // Equal times would divide by zero, so the slope falls back to 0.
    float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0.0f;
    return AnimationCurve({{t0, v0, slope, slope}, {t1, v1, slope, slope}});
}

AnimationCurve AnimationCurve::Constant(float value) {
    return AnimationCurve({{0, value, 0, 0}});
}

void AnimationCurve::AddKey(CurveKey key) {
    // upper_bound places a key after those with the same time, matching the constructor's stable
    // sort.
    auto at = std::upper_bound(keys_.begin(), keys_.end(), key.time,
                               [](float t, const CurveKey& k) { return t < k.time; });
    keys_.insert(at, key);
}

float AnimationCurve::Evaluate(float time) const {
    if (keys_.empty()) return 0;
    if (time <= keys_.front().time) return keys_.front().value;
    if (time >= keys_.back().time) return keys_.back().value;
    // The end checks above leave a time strictly inside the range, so both next and next - 1
    // exist.
    auto next = std::upper_bound(keys_.begin(), keys_.end(), time,
                                 [](float t, const CurveKey& k) { return t < k.time; });
    const CurveKey& b = *next;
    const CurveKey& a = *(next - 1);
    float span = b.time - a.time;
    if (span <= 0) return b.value;
    float u = (time - a.time) / span;
    float u2 = u * u, u3 = u2 * u;
    float h00 = 2 * u3 - 3 * u2 + 1, h10 = u3 - 2 * u2 + u, h01 = -2 * u3 + 3 * u2, h11 = u3 - u2;
    // Tangents are slopes per unit of time, so span scales them to the 0..1 range of u. Linear(0,
    // 0, 2, 10) at time 1: 1.25 + 5 - 1.25 = 5.
    return h00 * a.value + h10 * span * a.outTangent + h01 * b.value + h11 * span * b.inTangent;
}

}  // namespace engine
