// AnimationClip: keyframed local poses of the bones under an Animator, plus the root motion
// and the events of one motion. Clips are immutable once loaded and shared between the
// Animators that play them (main thread only).
//
// Clip JSON (a file under assets/anim/, or inline as a state's "clip"):
//   {
//     "length": 1.0,            // seconds; default: the last key's time (0: a pose)
//     "loop": true,             // default loop flag of states that play it
//     "curves": [               // per bone path relative to the Animator's object ("" = itself)
//       { "path": "Hip/Knee", "property": "localRotation",   // or localPosition, localScale
//         "keys": [[0, 0, 0, 0], [0.5, 40, 0, 0], [1, 0, 0, 0]] }  // [time s, x, y, z]
//     ],
//     "rootMotion": {           // the root's offset from where the clip started, in the
//       "position": [[0, 0, 0, 0], [1, 0, 0, 2]],        // Animator's own frame
//       "rotation": [[0, 0, 0, 0], [1, 0, 90, 0]]        // Euler degrees
//     },
//     "events": [ { "normalizedTime": 0.5, "function": "OnHitEventStart", "int": 4 },
//                 { "time": 0.2, "function": "Step" } ]  // "time" in seconds, or normalised
//   }
// Rotation keys are Euler degrees (Z, X, Y order like the rest of the engine), interpolated
// linearly as angles, so a key pair 0 -> 360 turns a full circle. Every curve interpolates
// linearly between keys and holds its end values outside them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/data/Json.h"

namespace engine {

struct Keyframe3 {
    float time = 0;
    Vector3 value;
};

// Keys sorted by time; linear between them.
struct Curve3 {
    std::vector<Keyframe3> keys;
    bool empty() const { return keys.empty(); }
    Vector3 Sample(float time) const;
};

enum class ClipChannel : uint8_t { Position = 0, Rotation = 1, Scale = 2 };

struct BoneCurve {
    std::string path;
    ClipChannel channel = ClipChannel::Rotation;
    Curve3 curve;
};

struct AnimationEvent {
    enum class Arg : uint8_t { None, Int, Float, String };
    float normalizedTime = 0;  // 0..1 of the clip
    std::string function;      // a name registered with AnimationEvents
    Arg arg = Arg::None;       // which argument the data gave (receivers may take any)
    int intParameter = 0;
    float floatParameter = 0;
    std::string stringParameter;
};

struct AnimationClip {
    std::string name;  // asset path, or "<file>#<state>" for inline clips
    float length = 0;  // seconds
    bool loop = true;
    std::vector<BoneCurve> curves;
    Curve3 rootPosition;  // root offset from the clip's start, Animator frame
    Curve3 rootRotation;  // Euler degrees
    std::vector<AnimationEvent> events;  // sorted by normalizedTime

    bool hasRootMotion() const { return !rootPosition.empty() || !rootRotation.empty(); }
    // Root motion between two clip times in seconds (t0 <= t1, no wrap), in the frame the
    // root had at t0.
    void RootMotion(float t0, float t1, Vector3& deltaPosition, Quaternion& deltaRotation) const;

    // Reads a clip; problems are appended to `errors` (with `name` as the place) and the
    // offending part is skipped.
    static std::shared_ptr<AnimationClip> FromJson(const Json& j, std::string name, std::vector<std::string>& errors);
};

}  // namespace engine
