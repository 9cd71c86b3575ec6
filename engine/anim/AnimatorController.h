// AnimatorController: the state machines an Animator runs, loaded from JSON by asset path
// (e.g. "anim/DeerBody.json") and shared, read-only, by every Animator that names it. Loaded
// controllers and clips are cached for the life of the Host (main thread only).
//
// Controller JSON:
//   {
//     "parameters": [
//       { "name": "Speed", "type": "float", "default": 0 },   // float, int, bool, trigger
//       { "name": "Jump", "type": "trigger" } ],
//     "layers": [ {
//       "name": "Base Layer",
//       "weight": 1,                  // layers above 0 blend over the ones below by weight
//       "blending": "override",       // the only blending there is
//       "defaultState": "Idle",       // default: the first state
//       "states": [ {
//         "name": "Run",              // may contain dots ("Air.Jump"); IsName also accepts
//                                     // "<layer name>.<state name>"
//         "clip": "anim/Clips/Run.json",   // or an inline clip object; none: an empty state
//         "speed": 1,
//         "speedParameter": "RunSpeed",    // optional float parameter multiplying the speed
//         "loop": true,               // default: the clip's own flag
//         "tag": "Ground",
//         "behaviours": [ { "type": "FootAttackState", "fields": { "effectIndex": 1 } } ],
//         "transitions": [ {
//           "to": "Jump",
//           "conditions": [ { "parameter": "Jump", "mode": "if" } ],
//                 // modes: if / ifNot (bools, triggers), greater / less / equals / notEqual
//                 // with "threshold" (floats, ints); "trigger" is a synonym of "if"
//           "hasExitTime": false,
//           "exitTime": 0.9,          // normalised time of the state
//           "duration": 0.25,         // cross-fade length
//           "fixedDuration": true,    // seconds; false: fraction of the source state's length
//           "offset": 0,              // normalised start time in the destination
//           "interruption": "none"    // none, source or destination: whose transitions may
//                                     // cut this one short
//         } ] } ],
//       "anyStateTransitions": [ { "to": "Hit", "conditions": [ ... ],
//                                  "canTransitionToSelf": false, ... } ]
//     } ]
//   }
// A transition fires when all its conditions hold and, with an exit time, once the state's
// normalised time reaches it (looping states: each cycle at that fraction; exit times of 1 or
// more: once). Triggers a firing transition uses are consumed. Any-state transitions are
// tried first, then the current state's, in order; at most one transition starts per layer
// and frame. Data errors are logged with the file and place; the faulty item is skipped.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/data/Json.h"

namespace engine {

enum class AnimatorParameterType : uint8_t { Float, Int, Bool, Trigger };

struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Float;
    float defaultFloat = 0;
    int defaultInt = 0;
    bool defaultBool = false;
};

enum class ConditionMode : uint8_t { If, IfNot, Greater, Less, Equals, NotEqual };

struct AnimatorCondition {
    int parameter = -1;  // index into the controller's parameters
    ConditionMode mode = ConditionMode::If;
    float threshold = 0;
};

enum class InterruptionSource : uint8_t { None, Source, Destination };

struct AnimatorTransition {
    int destination = -1;  // state index in the layer
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 1;
    float duration = 0.25f;
    bool fixedDuration = true;
    float offset = 0;
    InterruptionSource interruption = InterruptionSource::None;
    bool canTransitionToSelf = true;  // any-state transitions only
};

struct StateBehaviourEntry {
    std::string type;  // registered with StateBehaviours
    Json fields;       // read through the type's Describe, when it has one
};

struct AnimatorState {
    std::string name;
    uint32_t nameHash = 0;
    uint32_t fullPathHash = 0;  // hash of "<layer>.<name>"
    std::string tag;
    uint32_t tagHash = 0;
    std::shared_ptr<const AnimationClip> clip;  // null: an empty state of length 1 s
    float speed = 1;
    int speedParameter = -1;
    bool loop = true;
    std::vector<AnimatorTransition> transitions;
    std::vector<StateBehaviourEntry> behaviours;

    float length() const { return clip && clip->length > 0 ? clip->length : 1.0f; }
};

struct AnimatorLayer {
    std::string name;
    float weight = 1;
    int defaultState = -1;
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> anyStateTransitions;

    int FindState(std::string_view name) const;  // by name or "<layer>.<name>"; -1 if none
};

class AnimatorController {
public:
    std::string path;
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorLayer> layers;

    int FindParameter(std::string_view name) const;

    // Builds a controller from JSON; `file` names it in messages. Clips given by path are
    // loaded through LoadClip.
    static std::shared_ptr<const AnimatorController> FromJson(const Json& j, const std::string& file);
    // Cached loads by asset path; null (with a logged error) when missing or unreadable.
    static std::shared_ptr<const AnimatorController> Load(const std::string& path);
    static std::shared_ptr<const AnimationClip> LoadClip(const std::string& path);
    static void ClearCache();
};

// The hash state and parameter look-ups by hash use (FNV-1a, 32 bits).
uint32_t AnimatorStringToHash(std::string_view text);

}  // namespace engine
