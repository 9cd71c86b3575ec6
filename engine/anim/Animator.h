// Animator: plays an AnimatorController on the bones under its object.
//
// Authored fields: "controller" (asset path of the controller JSON, see AnimatorController.h),
// "applyRootMotion", "speed", "updateMode" (0 scaled game time, 1 real time: such animators
// keep playing while the game is paused) and "bones" (humanoid bone name -> path under the
// object, e.g. {"Head": "Body/Neck/Head"}, answered by GetBoneTransform).
//
// Contract (main thread only):
// - The controller is bound when the component wakes (or on SetController): its parameters
//   take their defaults, every layer stands at its default state at time 0, state behaviours
//   are made for this Animator and the animated bone paths are looked up (a path that names
//   no object is a warning; its curves do nothing). The bones' poses at bind time are the
//   defaults that a state not animating a channel (position, rotation or scale) returns to.
// - Once per frame, in the Host's animation phase (after tweens, before LateUpdate), each
//   enabled Animator on an active object advances by the frame's delta times `speed` and
//   writes the local poses of the channels its clips animate. Disabled Animators hold their
//   pose and state; parameters keep their values.
// - Play and CrossFade requests take effect at the next update (state info answers the old
//   state until then; the last request of a frame wins). Play at a normalised time shows that
//   time on the update that applies it.
// - Root motion comes from the base layer's clips (blended while cross-fading). With a move
//   handler set, the handler gets it (deltaPosition/deltaRotation) and applies it itself, as
//   the owner of the body decides; otherwise it moves the object's transform when
//   applyRootMotion is on, and is dropped when it is off.
// - Order within an update: states advance, events and transitions are decided per layer,
//   the pose is written, root motion is handed over, then the state behaviours run (see
//   StateBehaviour.h) and then the animation events of the frame (per layer, per playing state, in time order).
// - Unknown parameter or state names in calls are a warning once per name, never a crash.
#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/anim/StateBehaviour.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/data/Schema.h"

namespace engine {

class Animator;
class Transform;

enum class AnimatorUpdateMode : int { Normal = 0, UnscaledTime = 1 };

// A snapshot of one playing state.
class AnimatorStateInfo {
public:
    bool valid() const { return state_ != nullptr; }
    // The state's name, or "<layer name>.<state name>".
    bool IsName(std::string_view name) const;
    bool IsTag(std::string_view tag) const;
    std::string_view name() const;  // empty when not valid
    std::string_view tag() const;

    uint32_t fullPathHash = 0;   // hash of "<layer>.<state>"
    uint32_t shortNameHash = 0;  // hash of the state's name
    uint32_t tagHash = 0;
    bool loop = false;
    float length = 0;          // seconds of the state's clip at speed 1 (1 for empty states)
    float normalizedTime = 0;  // grows past 1: the whole part counts finished cycles
    float speed = 1;           // the state's own speed
    float speedMultiplier = 1; // its speed parameter's value (1 without one)

private:
    friend class Animator;
    const AnimatorState* state_ = nullptr;
    const AnimatorLayer* layer_ = nullptr;
    std::shared_ptr<const AnimatorController> keep_;  // keeps the names alive
};

class Animator final : public Component {
public:
    static constexpr float kKeepTime = -std::numeric_limits<float>::infinity();

    static void Describe(Schema<Animator>& s);
    static uint32_t StringToHash(std::string_view text) { return AnimatorStringToHash(text); }

    // ---- controller ----
    // Binds another controller by asset path ("" unbinds), as at wake.
    void SetController(std::string path);
    const std::string& controllerPath() const { return controller_; }
    const AnimatorController* runtimeController() const { return bound_.get(); }
    // Takes the current local poses as the new defaults and restarts every layer.
    void Rebind();

    // ---- parameters ----
    void SetFloat(std::string_view name, float value);
    // Moves the value towards `value`, reaching it in about `dampTime` (critically damped).
    void SetFloat(std::string_view name, float value, float dampTime, float deltaTime);
    void SetInteger(std::string_view name, int value);
    void SetBool(std::string_view name, bool value);
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    float GetFloat(std::string_view name) const;
    int GetInteger(std::string_view name) const;
    bool GetBool(std::string_view name) const;  // also a trigger's pending flag
    bool HasParameter(std::string_view name) const;

    // ---- states ----
    // layer -1: the first layer that has the state. kKeepTime: restart a different state at 0
    // and leave the current one playing on.
    void Play(std::string_view state, int layer = -1, float normalizedTime = kKeepTime);
    void CrossFadeInFixedTime(std::string_view state, float seconds, int layer = -1, float fixedTimeOffset = 0);
    void CrossFade(std::string_view state, float normalizedDuration, int layer = -1, float normalizedTimeOffset = 0);
    AnimatorStateInfo GetCurrentStateInfo(int layer) const;  // the source while cross-fading
    AnimatorStateInfo GetNextStateInfo(int layer) const;     // the destination, or invalid
    bool IsInTransition(int layer) const;
    bool HasState(int layer, std::string_view state) const;
    bool HasState(int layer, uint32_t stateHash) const;      // short or full-path hash
    int layerCount() const;
    std::string GetLayerName(int layer) const;
    int GetLayerIndex(std::string_view name) const;          // -1 when none
    float GetLayerWeight(int layer) const;
    void SetLayerWeight(int layer, float weight);            // layer 0 stays at 1

    // ---- playback ----
    float speed() const { return speed_; }
    void SetSpeed(float speed) { speed_ = speed; }
    AnimatorUpdateMode updateMode() const { return updateMode_; }
    void SetUpdateMode(AnimatorUpdateMode mode) { updateMode_ = mode; }
    // Advances by `delta` seconds now (the frame loop calls this; tests and tools may too).
    void Advance(float delta);

    // ---- root motion ----
    bool applyRootMotion() const { return applyRootMotion_; }
    void SetApplyRootMotion(bool on) { applyRootMotion_ = on; }
    Vector3 deltaPosition() const { return deltaPosition_; }     // world space, last update
    Quaternion deltaRotation() const { return deltaRotation_; }  // world space, last update
    // A handler that takes the root motion over (an empty function gives it back).
    void SetMoveHandler(std::function<void(Animator&)> handler) { moveHandler_ = std::move(handler); }
    // Moves the transform by the last update's root motion (for move handlers that want it).
    void ApplyBuiltinRootMotion();

    // ---- bones ----
    Transform* GetBoneTransform(std::string_view humanBoneName) const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // Advances every enabled Animator (the Host's animation phase).
    static void UpdateAll(float scaledDelta, float unscaledDelta);

private:
    struct Playback {
        int state = -1;
        float time = 0, prevTime = 0;  // normalised
        bool fresh = true;             // its start time still counts for events and exit times
        bool justEntered = false;      // no OnStateUpdate on the frame it entered
    };
    struct Request {
        enum Kind : uint8_t { None, Play, CrossFade } kind = None;
        int state = -1;
        float time = 0;        // Play: normalised time (or kKeepTime); CrossFade: offset (normalised)
        float duration = 0;    // CrossFade: seconds, or a fraction of the source length
        bool fixed = true;
    };
    struct LayerRun {
        Playback current, next;
        bool inTransition = false;
        bool selfTransition = false;  // cross-fade of a state into itself: no enter/exit
        float elapsed = 0, duration = 0;  // seconds
        InterruptionSource interruption = InterruptionSource::None;
        float weight = 1;
        bool enterPending = true;
        Request request;
        std::vector<std::vector<std::unique_ptr<StateBehaviour>>> behaviours;  // per state
    };
    struct ParamValue {
        float f = 0;
        int i = 0;
        bool b = false;
        float velocity = 0;  // damping state
    };
    struct BoneBinding {
        Ref<Transform> transform;
        Vector3 defaultPosition, defaultScale{1, 1, 1};
        Quaternion defaultRotation;
        uint8_t channels = 0;  // bit per ClipChannel
    };
    struct CurveBinding {
        int bone;
        ClipChannel channel;
        const Curve3* curve;
    };
    struct Pose {
        std::vector<Vector3> position, scale;
        std::vector<Quaternion> rotation;
    };
    struct Callback {
        enum Kind : uint8_t { Enter, Update, Exit } kind;
        int layer, state;
        AnimatorStateInfo info;
    };
    struct FiredEvent {
        const AnimationEvent* event;
    };

    void Bind();
    void Unbind();
    int Param(std::string_view name, AnimatorParameterType type, const char* call) const;
    void WarnOnce(const std::string& key, const std::string& message) const;
    int ResolveLayer(std::string_view state, int layer, const char* call) const;
    AnimatorStateInfo Info(int layer, const Playback& p) const;
    float StateSpeed(const AnimatorState& s) const;
    void UpdateLayer(int li, float delta);
    void ApplyRequest(int li, bool& skipAdvance);
    void Collect(int li, Playback& p, float weight);
    bool ConditionsHold(const AnimatorTransition& t) const;
    bool ExitTimeReached(const AnimatorTransition& t, const Playback& owner, int li) const;
    void StartTransition(int li, const AnimatorTransition& t, bool fromNext);
    void Queue(Callback::Kind kind, int li, const Playback& p);
    void SampleInto(const AnimatorState& s, const Playback& p, Pose& pose);
    void EvaluatePose();
    void RunCallbacks(const Ref<Animator>& self, uint64_t generation);

    // authored
    std::string controller_;
    bool applyRootMotion_ = false;
    float speed_ = 1;
    AnimatorUpdateMode updateMode_ = AnimatorUpdateMode::Normal;
    std::map<std::string, std::string> bones_;

    // bound
    std::shared_ptr<const AnimatorController> bound_;
    uint64_t bindGeneration_ = 0;
    std::vector<ParamValue> params_;
    std::vector<LayerRun> layers_;
    std::vector<std::vector<LayerRun>> retired_;  // unbound during an update
    std::vector<BoneBinding> boneBindings_;
    std::unordered_map<const AnimationClip*, std::vector<CurveBinding>> clipBindings_;
    Pose work_, layerA_, layerB_;
    mutable std::map<std::string, Ref<Transform>, std::less<>> boneCache_;
    mutable std::vector<std::string> warned_;

    // per update
    std::vector<Callback> callbacks_;
    std::vector<FiredEvent> events_;
    Vector3 rootDeltaLocal_;
    Quaternion rootRotationLocal_;
    Vector3 deltaPosition_;
    Quaternion deltaRotation_;
    std::function<void(Animator&)> moveHandler_;
    bool registered_ = false;
};

}  // namespace engine
