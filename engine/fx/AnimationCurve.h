// AnimationCurve: a float over time through keys, Hermite-interpolated between neighbours with
// each key's tangents; before the first key and after the last the end values hold.
#pragma once

#include <vector>

#include "engine/data/Schema.h"

namespace engine {

struct CurveKey {
    float time = 0;
    float value = 0;
    float inTangent = 0;   // slope arriving at the key
    float outTangent = 0;  // slope leaving it
    static void Describe(Schema<CurveKey>& s);
};

class AnimationCurve {
public:
    AnimationCurve() = default;
    explicit AnimationCurve(std::vector<CurveKey> keys);
    // A straight line from (t0, v0) to (t1, v1).
    static AnimationCurve Linear(float t0, float v0, float t1, float v1);
    static AnimationCurve Constant(float value);
    static void Describe(Schema<AnimationCurve>& s);

    // The curve's value at `time`; 0 for a curve without keys.
    float Evaluate(float time) const;
    const std::vector<CurveKey>& keys() const { return keys_; }
    void AddKey(CurveKey key);  // kept in time order

private:
    std::vector<CurveKey> keys_;
};

}  // namespace engine
