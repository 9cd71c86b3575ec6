/*
 * Plays controllers on scene objects: it steps the states of each layer, blends their clips into
 * one pose, writes that to the bones, moves the root and calls scripts. UpdateAll calls Advance,
 * which updates the layers in order, evaluates the pose, handles root motion and runs the queued
 * callbacks and events last. Bind builds the arrays all of this indexes, with layers_ and params_
 * parallel to the controller's own lists. Play and the cross-fades only leave a request for the
 * layer's next update. Each Unbind changes bindGeneration_, which tells a running Advance that the
 * arrays were replaced.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/AnimationEvents.h"
#include "engine/core/Context.h"
#include "engine/core/Guard.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"

namespace engine {

namespace {
// The active list holds bare pointers, so an Animator has to leave it before it dies. The run list
// holds handles, which can be tested after a callback has destroyed something.
struct Animators {
    std::vector<Animator*> active;
    std::vector<Ref<Animator>> run;  // UpdateAll's buffer, kept so an ordinary frame allocates nothing
};
std::vector<Animator*>& Active() {
    return Context::Current().Get<Animators>().active;
}
// Scales a rotation: weight 0 gives no turn, 0.5 half of it, and 1 or more returns q unchanged.
Quaternion Weighted(Quaternion q, float w) { return w >= 1 ? q : Quaternion::Slerp(Quaternion::Identity(), q, w); }
}  // namespace

// ---- state info ----

bool AnimatorStateInfo::IsName(std::string_view n) const {
    if (!state_) return false;
    if (state_->name == n) return true;
    const std::string& l = layer_->name;
    // Also accepts "Layer.State". For layer "Base" and state "Run" the size must be 4 + 1 + 3 = 8,
    // and testing that first keeps n[4] in range.
    return n.size() == l.size() + 1 + state_->name.size() && n.substr(0, l.size()) == l && n[l.size()] == '.' &&
           n.substr(l.size() + 1) == state_->name;
}
bool AnimatorStateInfo::IsTag(std::string_view t) const { return state_ && state_->tag == t; }
std::string_view AnimatorStateInfo::name() const { return state_ ? std::string_view(state_->name) : std::string_view(); }
std::string_view AnimatorStateInfo::tag() const { return state_ ? std::string_view(state_->tag) : std::string_view(); }

// ---- component ----

void Animator::Describe(Schema<Animator>& s) {
    s.Field("controller", &Animator::controller_);
    s.Field("applyRootMotion", &Animator::applyRootMotion_);
    s.Field("speed", &Animator::speed_);
    s.Field("updateMode", &Animator::updateMode_);
    s.Field("bones", &Animator::bones_);
}

void Animator::Awake() { Bind(); }

void Animator::OnEnable() {
    // The flag allows one entry per Animator, so a repeated OnEnable cannot make UpdateAll advance
    // it twice in a frame.
    if (!registered_) {
        Active().push_back(this);
        registered_ = true;
    }
}

void Animator::OnDisable() {
    if (registered_) {
        // UpdateAll walks a copy, so erasing here does not disturb its loop, and the cleared flag
        // makes it skip this Animator.
        auto& a = Active();
        a.erase(std::remove(a.begin(), a.end(), this), a.end());
        registered_ = false;
    }
}

void Animator::OnDestroy() {
    // Makes sure no bare pointer stays in the active list. If the Animator was already disabled,
    // the flag turns this into a no-op.
    OnDisable();
    Unbind();
}

void Animator::UpdateAll(float scaledDelta, float unscaledDelta) {
    // Animators may enable, disable or destroy others from their callbacks: walk handles taken
    // beforehand (kept in one buffer, so an ordinary frame allocates nothing).
    std::vector<Ref<Animator>>& run = Context::Current().Get<Animators>().run;
    run.assign(Active().begin(), Active().end());
    for (auto& ref : run) {
        Animator* a = ref.Get();
        // Tested just before use, because an Animator earlier in the same pass may have disabled
        // or destroyed this one. One that is enabled during the pass is not in the copy and waits
        // for the next call.
        if (!a || !a->registered_ || a->IsDestroying() || !a->isActiveAndEnabled()) continue;
        float d = a->updateMode_ == AnimatorUpdateMode::UnscaledTime ? unscaledDelta : scaledDelta;
        detail::Guard(a, "Animator", [&] { a->Advance(d); });
    }
    run.clear();
}

void Animator::SetController(std::string path) {
    // Even an unchanged path is a full restart: parameters return to their defaults and each layer
    // to its default state. An empty path leaves the Animator without a controller.
    controller_ = std::move(path);
    Bind();
}

void Animator::Rebind() { Bind(); }

void Animator::Unbind() {
    bound_.reset();
    // A behaviour may rebind its own Animator: its instance must outlive the call.
    if (!layers_.empty()) retired_.push_back(std::move(layers_));
    layers_.clear();
    params_.clear();
    boneBindings_.clear();
    clipBindings_.clear();
    // RunCallbacks compares this number after each script call and stops once it differs, because
    // its layer and state indices belong to the old controller.
    ++bindGeneration_;
}

void Animator::Bind() {
    Unbind();
    if (controller_.empty()) return;
    bound_ = AnimatorController::Load(controller_);
    if (!bound_) return;
    const AnimatorController& c = *bound_;

    // Uses the controller's parameter order, so conditions and speedParameter index params_
    // directly. A trigger starts unset whatever default the data gives.
    params_.resize(c.parameters.size());
    for (size_t i = 0; i < c.parameters.size(); ++i) {
        params_[i].f = c.parameters[i].defaultFloat;
        params_[i].i = c.parameters[i].defaultInt;
        params_[i].b = c.parameters[i].type == AnimatorParameterType::Trigger ? false : c.parameters[i].defaultBool;
    }

    std::map<std::string, int, std::less<>> boneIndex;
    std::vector<std::string> missing;
    // Binds a clip once, however many states share it, and looks each path up once: boneIndex
    // remembers the result, with -1 for a path that was not found. A position and a rotation curve
    // on "Hip" share one BoneBinding whose channels become 1 | 2 = 3.
    auto bindClip = [&](const AnimationClip* clip) {
        if (!clip || clipBindings_.count(clip)) return;
        auto& list = clipBindings_[clip];
        for (const BoneCurve& bc : clip->curves) {
            int bi;
            if (auto it = boneIndex.find(bc.path); it != boneIndex.end()) {
                bi = it->second;
            } else {
                Transform* t = bc.path.empty() ? transform() : transform()->Find(bc.path);
                bi = -1;
                if (!t) {
                    if (std::find(missing.begin(), missing.end(), bc.path) == missing.end()) missing.push_back(bc.path);
                } else {
                    // The local pose at the moment of binding becomes the default that
                    // EvaluatePose starts from each frame.
                    BoneBinding b;
                    b.transform.Reset(t);
                    b.defaultPosition = t->localPosition();
                    b.defaultRotation = t->localRotation();
                    b.defaultScale = t->localScale();
                    bi = static_cast<int>(boneBindings_.size());
                    boneBindings_.push_back(b);
                }
                boneIndex.emplace(bc.path, bi);
            }
            if (bi < 0) continue;
            boneBindings_[bi].channels |= static_cast<uint8_t>(1u << static_cast<int>(bc.channel));
            // The binding points at the curve inside the clip, which the controller held by bound_
            // keeps alive. Unbind therefore has to drop both.
            list.push_back({bi, bc.channel, &bc.curve});
        }
        for (const AnimationEvent& e : clip->events)
            if (!AnimationEvents::HasReceiver(*owner(), e.function))
                WarnOnce("event:" + e.function, "animation event \"" + e.function + "\" of " + clip->name +
                                                    " has no receiver on this object");
    };

    layers_.resize(c.layers.size());
    for (size_t li = 0; li < c.layers.size(); ++li) {
        const AnimatorLayer& L = c.layers[li];
        LayerRun& run = layers_[li];
        run.weight = L.weight;
        run.current.state = L.defaultState;
        run.current.justEntered = true;
        // The Enter callback of the default state is left to the first UpdateLayer, so no
        // behaviour runs while the arrays are still being built.
        run.enterPending = L.defaultState >= 0;
        // Indexed by state, like the layer's states. Every Animator creates its own behaviour
        // instances, so two objects on one controller do not share them.
        run.behaviours.resize(L.states.size());
        for (size_t si = 0; si < L.states.size(); ++si) {
            const AnimatorState& s = L.states[si];
            bindClip(s.clip.get());
            for (const StateBehaviourEntry& entry : s.behaviours) {
                ReadContext ctx;
                ctx.file = c.path;
                ctx.where = L.name + "." + s.name + " " + entry.type;
                if (auto b = StateBehaviours::Create(entry.type, entry.fields, ctx)) run.behaviours[si].push_back(std::move(b));
            }
        }
    }
    if (!missing.empty()) {
        std::string list;
        for (const auto& m : missing) list += (list.empty() ? "\"" : ", \"") + m + "\"";
        Log::Warning(controller_ + ": animated paths not found under this object: " + list, owner());
    }
    // Sized to the bones here so that SampleInto and EvaluatePose can index the poses without
    // checks.
    size_t n = boneBindings_.size();
    for (Pose* p : {&work_, &layerA_, &layerB_}) {
        p->position.resize(n);
        p->rotation.resize(n);
        p->scale.resize(n);
    }
}

// ---- messages ----

void Animator::WarnOnce(const std::string& key, const std::string& message) const {
    // The key decides what counts as the same warning: "param:Speed" is logged once, whichever
    // call asked for it first. Unbind leaves the list alone, so a rebind does not repeat the
    // messages.
    if (std::find(warned_.begin(), warned_.end(), key) != warned_.end()) return;
    warned_.push_back(key);
    Log::Warning(message, owner());
}

// ---- parameters ----

int Animator::Param(std::string_view name, AnimatorParameterType type, const char* call) const {
    if (!bound_) return -1;
    int i = bound_->FindParameter(name);
    if (i < 0) {
        WarnOnce(std::string("param:") + std::string(name), std::string(call) + ": parameter \"" + std::string(name) +
                                                               "\" does not exist in " + bound_->path);
        return -1;
    }
    AnimatorParameterType t = bound_->parameters[i].type;
    // SetBool and GetBool also work on a trigger, but not the other way round: SetTrigger on a
    // Bool parameter warns and does nothing.
    bool ok = t == type || (type == AnimatorParameterType::Bool && t == AnimatorParameterType::Trigger);
    if (!ok) {
        WarnOnce(std::string("type:") + std::string(name),
                 std::string(call) + ": parameter \"" + std::string(name) + "\" has another type in " + bound_->path);
        return -1;
    }
    return i;
}

void Animator::SetFloat(std::string_view name, float value) {
    if (int i = Param(name, AnimatorParameterType::Float, "SetFloat"); i >= 0) {
        params_[i].f = value;
        // Clears the speed left by damped calls, so the next one starts from rest at the new
        // value.
        params_[i].velocity = 0;
    }
}

void Animator::SetFloat(std::string_view name, float target, float dampTime, float deltaTime) {
    int i = Param(name, AnimatorParameterType::Float, "SetFloat");
    if (i < 0) return;
    ParamValue& p = params_[i];
    if (dampTime <= 0) {
        p.f = target;
        p.velocity = 0;
        return;
    }
    if (deltaTime <= 0) return;
    // Critically damped spring, the usual smooth-damp form.
    float omega = 2.0f / dampTime;
    float x = omega * deltaTime;
    // Approximates exp(-x). With dampTime 0.2 and deltaTime 0.02, omega is 10, x is 0.2 and e
    // about 0.819. Going from 0 to 1 at rest, change is -1 and temp -0.2, so the value becomes 1 -
    // 1.2 * 0.819, about 0.017, and the velocity about 1.64.
    float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = p.f - target;
    float temp = (p.velocity + omega * change) * deltaTime;
    p.velocity = (p.velocity - omega * temp) * e;
    float out = target + (change + temp) * e;
    // True when the value began below the target and ended above it, or began at or above it and
    // ended at or below it.
    if ((target - p.f > 0) == (out > target)) {  // no overshoot
        out = target;
        p.velocity = 0;
    }
    p.f = out;
}

void Animator::SetInteger(std::string_view name, int value) {
    if (int i = Param(name, AnimatorParameterType::Int, "SetInteger"); i >= 0) params_[i].i = value;
}
void Animator::SetBool(std::string_view name, bool value) {
    if (int i = Param(name, AnimatorParameterType::Bool, "SetBool"); i >= 0) params_[i].b = value;
}
void Animator::SetTrigger(std::string_view name) {
    // Uses the bool slot and stays set across frames. StartTransition clears it when a transition
    // that tests it begins.
    if (int i = Param(name, AnimatorParameterType::Trigger, "SetTrigger"); i >= 0) params_[i].b = true;
}
void Animator::ResetTrigger(std::string_view name) {
    if (int i = Param(name, AnimatorParameterType::Trigger, "ResetTrigger"); i >= 0) params_[i].b = false;
}
float Animator::GetFloat(std::string_view name) const {
    int i = Param(name, AnimatorParameterType::Float, "GetFloat");
    return i >= 0 ? params_[i].f : 0.0f;
}
int Animator::GetInteger(std::string_view name) const {
    int i = Param(name, AnimatorParameterType::Int, "GetInteger");
    return i >= 0 ? params_[i].i : 0;
}
bool Animator::GetBool(std::string_view name) const {
    int i = Param(name, AnimatorParameterType::Bool, "GetBool");
    return i >= 0 && params_[i].b;
}
bool Animator::HasParameter(std::string_view name) const { return bound_ && bound_->FindParameter(name) >= 0; }

// ---- states ----

int Animator::ResolveLayer(std::string_view state, int layer, const char* call) const {
    if (!bound_) return -1;
    int n = static_cast<int>(bound_->layers.size());
    if (layer >= n) {
        WarnOnce(std::string("layer:") + std::to_string(layer),
                 std::string(call) + ": no layer " + std::to_string(layer) + " in " + bound_->path);
        return -1;
    }
    // A layer of 0 or more is the only one searched. A negative one searches all layers in order,
    // and the first that has the state wins.
    if (layer >= 0) {
        if (bound_->layers[layer].FindState(state) >= 0) return layer;
    } else {
        for (int i = 0; i < n; ++i)
            if (bound_->layers[i].FindState(state) >= 0) return i;
    }
    WarnOnce(std::string("state:") + std::string(state),
             std::string(call) + ": no state \"" + std::string(state) + "\" in " + bound_->path);
    return -1;
}

void Animator::Play(std::string_view state, int layer, float normalizedTime) {
    int li = ResolveLayer(state, layer, "Play");
    if (li < 0) return;
    // A layer holds one request, so a second Play or cross-fade before its next update replaces
    // the first.
    Request& r = layers_[li].request;
    r = {};
    r.kind = Request::Play;
    r.state = bound_->layers[li].FindState(state);
    r.time = normalizedTime;
}

void Animator::CrossFadeInFixedTime(std::string_view state, float seconds, int layer, float fixedTimeOffset) {
    int li = ResolveLayer(state, layer, "CrossFadeInFixedTime");
    if (li < 0) return;
    Request& r = layers_[li].request;
    r = {};
    r.kind = Request::CrossFade;
    r.state = bound_->layers[li].FindState(state);
    r.duration = std::max(0.0f, seconds);
    r.fixed = true;
    // Seconds become a fraction of the target state: an offset of 0.5 s into a state of 2 s is
    // 0.25.
    r.time = fixedTimeOffset / bound_->layers[li].states[r.state].length();
}

void Animator::CrossFade(std::string_view state, float normalizedDuration, int layer, float normalizedTimeOffset) {
    int li = ResolveLayer(state, layer, "CrossFade");
    if (li < 0) return;
    Request& r = layers_[li].request;
    r = {};
    r.kind = Request::CrossFade;
    r.state = bound_->layers[li].FindState(state);
    // Stays a fraction for now. It is measured against the state being left, which ApplyRequest
    // knows only when it takes the request up. Negative values become 0, an immediate switch.
    r.duration = std::max(0.0f, normalizedDuration);
    r.fixed = false;
    r.time = normalizedTimeOffset;
}

float Animator::StateSpeed(const AnimatorState& s) const {
    // An index below 0 means that no parameter scales the state. A speed of 2 with a parameter
    // value of 0.5 plays at 1.
    float m = s.speedParameter >= 0 ? params_[s.speedParameter].f : 1.0f;
    return s.speed * m;
}

AnimatorStateInfo Animator::Info(int li, const Playback& p) const {
    AnimatorStateInfo info;
    if (!bound_ || li < 0 || li >= static_cast<int>(layers_.size()) || p.state < 0) return info;
    const AnimatorLayer& L = bound_->layers[li];
    const AnimatorState& s = L.states[p.state];
    info.state_ = &s;
    info.layer_ = &L;
    // The info points into the controller, so it shares ownership and can still be read after the
    // Animator is rebound.
    info.keep_ = bound_;
    info.fullPathHash = s.fullPathHash;
    info.shortNameHash = s.nameHash;
    info.tagHash = s.tagHash;
    info.loop = s.loop;
    info.length = s.length();
    // Not wrapped: in a looping state 2.25 means a quarter of the way through the third cycle.
    info.normalizedTime = p.time;
    info.speed = s.speed;
    info.speedMultiplier = s.speedParameter >= 0 ? params_[s.speedParameter].f : 1.0f;
    return info;
}

AnimatorStateInfo Animator::GetCurrentStateInfo(int layer) const {
    if (layer < 0 || layer >= static_cast<int>(layers_.size())) return {};
    return Info(layer, layers_[layer].current);
}

AnimatorStateInfo Animator::GetNextStateInfo(int layer) const {
    if (layer < 0 || layer >= static_cast<int>(layers_.size()) || !layers_[layer].inTransition) return {};
    return Info(layer, layers_[layer].next);
}

bool Animator::IsInTransition(int layer) const {
    return layer >= 0 && layer < static_cast<int>(layers_.size()) && layers_[layer].inTransition;
}

bool Animator::HasState(int layer, std::string_view state) const {
    return bound_ && layer >= 0 && layer < static_cast<int>(bound_->layers.size()) &&
           bound_->layers[layer].FindState(state) >= 0;
}

bool Animator::HasState(int layer, uint32_t hash) const {
    if (!bound_ || layer < 0 || layer >= static_cast<int>(bound_->layers.size())) return false;
    for (const auto& s : bound_->layers[layer].states)
        if (s.nameHash == hash || s.fullPathHash == hash) return true;
    return false;
}

int Animator::layerCount() const { return static_cast<int>(layers_.size()); }
std::string Animator::GetLayerName(int layer) const {
    return bound_ && layer >= 0 && layer < layerCount() ? bound_->layers[layer].name : std::string();
}
int Animator::GetLayerIndex(std::string_view name) const {
    // Without a controller layers_ is empty, so the loop does not reach bound_ while it is null.
    for (int i = 0; i < layerCount(); ++i)
        if (bound_->layers[i].name == name) return i;
    return -1;
}
float Animator::GetLayerWeight(int layer) const {
    return layer >= 0 && layer < layerCount() ? layers_[layer].weight : 0.0f;
}
void Animator::SetLayerWeight(int layer, float weight) {
    // Layer 0 is left out because EvaluatePose gives the base layer full weight whatever is
    // stored.
    if (layer > 0 && layer < layerCount()) layers_[layer].weight = math::Clamp01(weight);
}

// ---- bones ----

Transform* Animator::GetBoneTransform(std::string_view bone) const {
    // A cached handle whose object is gone falls through to a new lookup, which then refreshes the
    // cache. An empty path in bones_ means the Animator's own object, and an unknown bone name
    // gives null without a warning.
    if (auto it = boneCache_.find(bone); it != boneCache_.end())
        if (Transform* t = it->second.Get()) return t;
    auto it = bones_.find(std::string(bone));
    if (it == bones_.end() || !owner()) return nullptr;
    Transform* t = it->second.empty() ? transform() : transform()->Find(it->second);
    if (!t) {
        WarnOnce("bone:" + it->first, "bone \"" + it->first + "\": no object at \"" + it->second + "\"");
        return nullptr;
    }
    boneCache_[it->first].Reset(t);
    return t;
}

// ---- the update ----

void Animator::Queue(Callback::Kind kind, int li, const Playback& p) {
    // Calling the behaviour at once could let it replace layers_ under UpdateLayer, so the call is
    // stored along with the state info as it is now. States without behaviours cost nothing here.
    if (p.state < 0 || layers_[li].behaviours[p.state].empty()) return;
    callbacks_.push_back({kind, li, p.state, Info(li, p)});
}

void Animator::ApplyRequest(int li, bool& skipAdvance) {
    LayerRun& L = layers_[li];
    // Copied and cleared before anything else, so a request acts once even on the early returns.
    Request r = L.request;
    L.request = {};
    if (r.kind == Request::None || r.state < 0) return;
    bool playing = L.current.state == r.state || (L.inTransition && L.next.state == r.state);
    if (r.kind == Request::Play || r.duration <= 0) {
        float t = r.time;
        // kKeepTime leaves a state alone that already plays by itself. If the state is one side of
        // a running fade, the fade ends and that side's time carries on; a state that is not
        // playing starts at 0.
        if (r.kind == Request::Play && t == kKeepTime) {
            if (L.current.state == r.state && !L.inTransition) return;
            t = L.current.state == r.state ? L.current.time
                : L.inTransition && L.next.state == r.state ? L.next.time
                                                            : 0.0f;
        }
        // Only states that stop playing get Exit. During a fade from A to B, playing B exits A and
        // sends B no second Enter, while playing C exits both and enters C.
        if (L.current.state != r.state) Queue(Callback::Exit, li, L.current);
        if (L.inTransition && L.next.state != r.state && !L.selfTransition) Queue(Callback::Exit, li, L.next);
        Playback p;
        p.state = r.state;
        p.time = p.prevTime = t;
        p.fresh = true;
        p.justEntered = !playing;
        if (!playing) Queue(Callback::Enter, li, p);
        L.current = p;
        L.inTransition = false;
        L.selfTransition = false;
        // Play shows exactly the requested time this frame. A fade of length 0 still adds this
        // frame's delta.
        skipAdvance = r.kind == Request::Play;
        return;
    }
    // Cross-fade: from whatever plays strongest now.
    if (L.inTransition && L.next.state == r.state) return;  // already heading there
    Playback source = L.current;
    // A fade from A to B that is cut by C ends A here and goes on from B alone.
    if (L.inTransition) {
        if (!L.selfTransition) Queue(Callback::Exit, li, L.current);
        source = L.next;
    }
    // A normalized duration of 0.25 out of a state of 2 s gives 0.5 s.
    float seconds = r.fixed ? r.duration : r.duration * bound_->layers[li].states[source.state].length();
    Playback p;
    p.state = r.state;
    p.time = p.prevTime = r.time;
    p.fresh = true;
    p.justEntered = source.state != r.state;
    // Fading a state into itself blends two playbacks but counts as one visit, so neither Enter
    // nor Exit is sent for it.
    L.selfTransition = source.state == r.state;
    if (!L.selfTransition) Queue(Callback::Enter, li, p);
    L.current = source;
    L.next = p;
    L.inTransition = true;
    L.elapsed = 0;
    L.duration = seconds;
    // The states' own transitions cannot cut a requested fade short, but any-state transitions
    // still can.
    L.interruption = InterruptionSource::None;
}

// Gathers what happened between prevTime and time. The weight scales root motion only: events fire
// for both sides of a fade, however faint.
void Animator::Collect(int li, Playback& p, float weight) {
    if (p.state < 0) return;
    const AnimatorState& s = bound_->layers[li].states[p.state];
    const AnimationClip* clip = s.clip.get();
    if (!clip) return;
    float t0 = p.prevTime, t1 = p.time;
    if (t1 < t0) return;
    // Events: each event once per cycle its time is crossed (the start time counts on a
    // state's first update).
    if (!clip->events.empty()) {
        // Times count cycles. For an event at 0.1 and a step from 0.9 to 1.2 the candidates are
        // 0.1 and 1.1, and only 1.1 lies inside the step. Without looping only cycle 0 counts, so
        // nothing fires again after the end.
        int c0 = static_cast<int>(std::floor(t0)), c1 = static_cast<int>(std::floor(t1));
        if (!s.loop) c0 = c1 = 0;
        c1 = std::min(c1, c0 + 64);  // a huge step fires a bounded number of cycles
        for (int k = c0; k <= c1; ++k)
            for (const AnimationEvent& e : clip->events) {
                float at = static_cast<float>(k) + e.normalizedTime;
                // Later steps leave out their start time because the step before already included
                // it as its end. The first step has none before it, so an event at 0 fires on
                // entry.
                bool after = p.fresh ? at >= t0 : at > t0;
                if (after && at <= t1) events_.push_back({&e});
            }
    }
    // Root motion from the base layer only.
    if (li == 0 && clip->hasRootMotion() && weight > 0 && t1 > t0) {
        float len = clip->length;
        Vector3 dp;
        Quaternion dq;
        auto segment = [&](float a, float b) {  // clip seconds within one cycle
            Vector3 sp;
            Quaternion sq;
            clip->RootMotion(a, b, sp, sq);
            // The step is given in the frame the root had at a, so the rotation gathered so far
            // turns it into the frame at the start of the update.
            dp += dq * sp;
            dq = (dq * sq).Normalized();
        };
        if (!s.loop) {
            segment(math::Clamp01(t0) * len, math::Clamp01(t1) * len);
        } else {
            float a = t0;
            int guard = 0;
            // Splits the step at cycle ends, since RootMotion cannot wrap: 0.75 to 1.25 becomes
            // 0.75 to 1 and 0 to 0.25. The end of a cycle must count as 1 and not 0, or the first
            // part would run backwards.
            while (a < t1 && guard++ < 64) {
                float cycleEnd = std::floor(a) + 1.0f;
                float b = std::min(t1, cycleEnd);
                float fa = a - std::floor(a);
                float fb = b >= cycleEnd ? 1.0f : b - std::floor(a);
                segment(fa * len, fb * len);
                a = b;
            }
        }
        // In a fade both sides add their share in turn, the second one turned by the rotation the
        // first has left.
        rootDeltaLocal_ += rootRotationLocal_ * (dp * weight);
        rootRotationLocal_ = (rootRotationLocal_ * Weighted(dq, weight)).Normalized();
    }
}

// All conditions must hold, and an empty list does. Greater and Less compare an int as a float,
// while Equals and NotEqual round the threshold and compare it with the int slot.
bool Animator::ConditionsHold(const AnimatorTransition& t) const {
    for (const AnimatorCondition& c : t.conditions) {
        const ParamValue& v = params_[c.parameter];
        AnimatorParameterType type = bound_->parameters[c.parameter].type;
        float value = type == AnimatorParameterType::Int ? static_cast<float>(v.i) : v.f;
        bool ok = false;
        switch (c.mode) {
            case ConditionMode::If: ok = v.b; break;
            case ConditionMode::IfNot: ok = !v.b; break;
            case ConditionMode::Greater: ok = value > c.threshold; break;
            case ConditionMode::Less: ok = value < c.threshold; break;
            case ConditionMode::Equals: ok = v.i == static_cast<int>(std::lround(c.threshold)); break;
            case ConditionMode::NotEqual: ok = v.i != static_cast<int>(std::lround(c.threshold)); break;
        }
        if (!ok) return false;
    }
    return true;
}

bool Animator::ExitTimeReached(const AnimatorTransition& t, const Playback& p, int li) const {
    if (!t.hasExitTime) return true;
    if (p.state < 0) return false;
    const AnimatorState& s = bound_->layers[li].states[p.state];
    float e = t.exitTime;
    // Here the test stays true once the time is reached, so a condition that comes true later can
    // still use it.
    if (!s.loop || e >= 1) return p.time >= e;
    // Looping: at that fraction of each cycle.
    float at = std::floor(p.time - e) + e;
    if (at < 0) return false;
    // The value of at is the latest moment with fraction e that is not after the current time.
    // With e 0.75, a step from 2.7 to 2.8 gives 2.75 and passes; the next, from 2.8 to 2.9, gives
    // 2.75 again and fails, so it holds once per cycle.
    return at > p.prevTime;
}

void Animator::StartTransition(int li, const AnimatorTransition& t, bool fromNext) {
    LayerRun& L = layers_[li];
    // Triggers are spent here and not in ConditionsHold, so one that is set before the exit time
    // comes stays set for later frames.
    for (const AnimatorCondition& c : t.conditions)
        if (bound_->parameters[c.parameter].type == AnimatorParameterType::Trigger) params_[c.parameter].b = false;
    Playback source = L.current;
    if (L.inTransition) {
        // When a fade from A to B is cut by C, fromNext exits A and fades B to C; otherwise B
        // exits and A fades to C.
        if (fromNext) {
            if (!L.selfTransition) Queue(Callback::Exit, li, L.current);
            source = L.next;
        } else if (!L.selfTransition) {
            Queue(Callback::Exit, li, L.next);
        }
    }
    const AnimatorLayer& def = bound_->layers[li];
    float seconds = t.fixedDuration ? t.duration : t.duration * def.states[source.state].length();
    Playback p;
    p.state = t.destination;
    p.time = p.prevTime = t.offset;
    p.fresh = true;
    p.justEntered = true;
    // With no time to fade in, the destination takes over at once, Exit queued before Enter.
    // EvaluatePose runs later in the frame and already shows it.
    if (seconds <= 0) {
        Queue(Callback::Exit, li, source);
        Queue(Callback::Enter, li, p);
        L.current = p;
        L.inTransition = false;
        L.selfTransition = false;
        return;
    }
    Queue(Callback::Enter, li, p);
    L.selfTransition = false;  // a transition into itself re-enters the state, as authored
    L.current = source;
    L.next = p;
    L.inTransition = true;
    L.elapsed = 0;
    L.duration = seconds;
    L.interruption = t.interruption;
}

// Times advance before transitions are tested, so exit times see this frame's step. A state
// entered by a transition keeps its start offset until the next update, which takes its first
// step.
void Animator::UpdateLayer(int li, float delta) {
    LayerRun& L = layers_[li];
    const AnimatorLayer& def = bound_->layers[li];
    if (L.current.state < 0) return;
    if (L.enterPending) {
        L.enterPending = false;
        Queue(Callback::Enter, li, L.current);
    }
    bool skipAdvance = false;
    ApplyRequest(li, skipAdvance);

    auto advance = [&](Playback& p) {
        p.prevTime = p.time;
        // When skipped, the step is empty, yet a fresh state still fires an event lying exactly at
        // its start time.
        if (skipAdvance) return;
        const AnimatorState& s = def.states[p.state];
        // Cycles per second: speed 2 on a state of 4 s gives 0.5. A negative speed becomes 0,
        // which keeps prevTime from exceeding time.
        float rate = std::max(0.0f, StateSpeed(s)) / s.length();
        p.time += delta * rate;
    };
    advance(L.current);
    if (L.inTransition) {
        advance(L.next);
        if (!skipAdvance) L.elapsed += delta;
    }
    // A fade 0.1 s into its 0.4 s gives 0.25, so the source adds 0.75 of its root motion and the
    // target 0.25.
    float progress = L.inTransition && L.duration > 0 ? math::Clamp01(L.elapsed / L.duration) : 1.0f;
    Collect(li, L.current, L.inTransition ? 1.0f - progress : 1.0f);
    L.current.fresh = false;
    if (L.inTransition) {
        Collect(li, L.next, progress);
        L.next.fresh = false;
    }

    // Finished cross-fade: the destination becomes the current state.
    if (L.inTransition && L.elapsed >= L.duration) {
        // The source gets its Exit only now that it has faded out, while the target's Enter was
        // queued when the fade began.
        if (!L.selfTransition) Queue(Callback::Exit, li, L.current);
        L.current = L.next;
        L.next = {};
        L.inTransition = false;
        L.selfTransition = false;
    }

    // At most one transition per frame: any-state first, then the current state's (or, while
    // cross-fading, the ones the running transition lets interrupt it).
    bool started = false;
    // During a fade the target counts as the state being played, which is what canTransitionToSelf
    // is tested against.
    int currentState = L.inTransition ? L.next.state : L.current.state;
    for (const AnimatorTransition& t : def.anyStateTransitions) {
        if (L.inTransition && L.next.state == t.destination) continue;
        if (!t.canTransitionToSelf && currentState == t.destination) continue;
        if (ConditionsHold(t) && ExitTimeReached(t, L.current, li)) {
            // Passing true makes an any-state transition that cuts a fade go on from the fade's
            // target. Without a fade the flag has no effect.
            StartTransition(li, t, true);
            started = true;
            break;
        }
    }
    if (!started) {
        const Playback* owner = nullptr;
        bool fromNext = false;
        if (!L.inTransition) owner = &L.current;
        else if (L.interruption == InterruptionSource::Source) owner = &L.current;
        else if (L.interruption == InterruptionSource::Destination) owner = &L.next, fromNext = true;
        if (owner) {
            const Playback snapshot = *owner;
            // List order is priority: the first transition that holds is taken, and the ones after
            // it are not tested this frame.
            for (const AnimatorTransition& t : def.states[snapshot.state].transitions) {
                if (L.inTransition && L.next.state == t.destination) continue;
                if (ConditionsHold(t) && ExitTimeReached(t, snapshot, li)) {
                    StartTransition(li, t, fromNext);
                    break;
                }
            }
        }
    }

    for (Playback* p : {&L.current, &L.next}) {
        if (p == &L.next && !L.inTransition) break;
        // A state entered in this update gets only Enter, and its Update calls begin with the next
        // one. Both sides of a fade are updated.
        if (!p->justEntered) Queue(Callback::Update, li, *p);
        p->justEntered = false;
    }
}

// Writes only the bones and channels the clip has curves for. The rest of the pose keeps what the
// caller put there, so it must be filled beforehand.
void Animator::SampleInto(const AnimatorState& s, const Playback& p, Pose& pose) {
    const AnimationClip* clip = s.clip.get();
    if (!clip) return;
    auto it = clipBindings_.find(clip);
    if (it == clipBindings_.end()) return;
    // A looping state wraps, so 2.25 becomes 0.25, which is 0.5 s in a clip of 2 s. Without
    // looping the end pose is held.
    float n = s.loop ? p.time - std::floor(p.time) : math::Clamp01(p.time);
    float t = n * clip->length;
    for (const CurveBinding& b : it->second) {
        Vector3 v = b.curve->Sample(t);
        switch (b.channel) {
            case ClipChannel::Position: pose.position[b.bone] = v; break;
            case ClipChannel::Rotation: pose.rotation[b.bone] = Quaternion::Euler(v); break;
            case ClipChannel::Scale: pose.scale[b.bone] = v; break;
        }
    }
}

void Animator::EvaluatePose() {
    size_t n = boneBindings_.size();
    if (n == 0) return;
    // Starting from the defaults keeps last frame's result out of channels that no playing clip
    // sets.
    for (size_t i = 0; i < n; ++i) {
        work_.position[i] = boneBindings_[i].defaultPosition;
        work_.rotation[i] = boneBindings_[i].defaultRotation;
        work_.scale[i] = boneBindings_[i].defaultScale;
    }
    for (size_t li = 0; li < layers_.size(); ++li) {
        const LayerRun& L = layers_[li];
        if (L.current.state < 0) continue;
        float w = li == 0 ? 1.0f : L.weight;
        if (w <= 0) continue;
        const AnimatorLayer& def = bound_->layers[li];
        // Copying the result of the layers below means that bones this layer's clips do not touch
        // keep their values through the blend.
        layerA_ = work_;
        SampleInto(def.states[L.current.state], L.current, layerA_);
        float p = 1.0f;
        if (L.inTransition) {
            layerB_ = work_;
            SampleInto(def.states[L.next.state], L.next, layerB_);
            p = L.duration > 0 ? math::Clamp01(L.elapsed / L.duration) : 1.0f;
            for (size_t i = 0; i < n; ++i) {
                layerA_.position[i] = Vector3::Lerp(layerA_.position[i], layerB_.position[i], p);
                layerA_.rotation[i] = Quaternion::Slerp(layerA_.rotation[i], layerB_.rotation[i], p);
                layerA_.scale[i] = Vector3::Lerp(layerA_.scale[i], layerB_.scale[i], p);
            }
        }
        // A full layer replaces the result, and swapping saves a copy because layerA_ is refilled
        // before its next use. A partial one blends: 2 from below and 6 from a layer of weight
        // 0.25 give 3.
        if (w >= 1) {
            std::swap(work_, layerA_);
        } else {
            for (size_t i = 0; i < n; ++i) {
                work_.position[i] = Vector3::Lerp(work_.position[i], layerA_.position[i], w);
                work_.rotation[i] = Quaternion::Slerp(work_.rotation[i], layerA_.rotation[i], w);
                work_.scale[i] = Vector3::Lerp(work_.scale[i], layerA_.scale[i], w);
            }
        }
    }
    for (size_t i = 0; i < n; ++i) {
        const BoneBinding& b = boneBindings_[i];
        Transform* t = b.transform.Get();
        if (!t) continue;
        // Only channels that some clip of the controller animates are written, so scripts stay
        // free to move a bone whose clips merely rotate it.
        if (b.channels & (1u << static_cast<int>(ClipChannel::Position))) t->SetLocalPosition(work_.position[i]);
        if (b.channels & (1u << static_cast<int>(ClipChannel::Rotation))) t->SetLocalRotation(work_.rotation[i]);
        if (b.channels & (1u << static_cast<int>(ClipChannel::Scale))) t->SetLocalScale(work_.scale[i]);
    }
}

void Animator::ApplyBuiltinRootMotion() {
    Transform* t = transform();
    if (!t) return;
    if (deltaPosition_ == Vector3::Zero() && deltaRotation_ == Quaternion::Identity()) return;
    // Both deltas are in world space, hence the sum for the position and the multiplication from
    // the left for the rotation.
    t->SetPositionAndRotation(t->position() + deltaPosition_, (deltaRotation_ * t->rotation()).Normalized());
}

void Animator::Advance(float delta) {
    if (!bound_ || !owner()) return;
    // Scripts called below may rebind or destroy this Animator. This reference keeps the clips
    // that queued events point into alive, the generation reveals a rebind, and the handle reveals
    // destruction.
    std::shared_ptr<const AnimatorController> keep = bound_;
    const uint64_t generation = bindGeneration_;
    Ref<Animator> self(this);
    callbacks_.clear();
    events_.clear();
    rootDeltaLocal_ = Vector3::Zero();
    rootRotationLocal_ = Quaternion::Identity();
    // A negative speed stops playback, so time does not run backwards.
    float d = std::max(0.0f, delta * speed_);

    for (int li = 0; li < static_cast<int>(layers_.size()); ++li) {
        UpdateLayer(li, d);
    }
    EvaluatePose();

    // Root motion in world space: the clip's frame is the Animator object's own.
    Transform* t = transform();
    // Read after EvaluatePose, because a curve with an empty path may just have turned this very
    // object.
    Quaternion rot = t->rotation();
    deltaPosition_ = rot * rootDeltaLocal_;
    // Re-expresses the local turn in world axes, so that multiplying it onto rot from the left
    // gives rot * rootRotationLocal_.
    deltaRotation_ = (rot * rootRotationLocal_ * rot.Inverse()).Normalized();
    if (moveHandler_) {
        // Runs a copy because the handler may replace moveHandler_ while it is being called. With
        // a handler set, the built-in root motion is not applied.
        auto handler = moveHandler_;
        detail::Guard(this, "animator move", [&] { handler(*this); });
    } else if (applyRootMotion_) {
        ApplyBuiltinRootMotion();
    }

    RunCallbacks(self, generation);
    // Behaviours retired by a rebind are freed here, once the callbacks have returned. If the
    // Animator itself is gone, its members must not be touched.
    if (self) retired_.clear();
}

void Animator::RunCallbacks(const Ref<Animator>& self, uint64_t generation) {
    std::vector<Callback> callbacks;
    // Moved into a local list so that the loop does not depend on a member that a script could
    // destroy along with the Animator.
    callbacks.swap(callbacks_);
    auto done = [&] {  // hand the buffer back for the next frame
        if (self && bindGeneration_ == generation && callbacks_.empty()) {
            callbacks.clear();
            callbacks.swap(callbacks_);
        }
    };
    for (const Callback& c : callbacks) {
        if (!self || bindGeneration_ != generation) return;
        for (auto& b : layers_[c.layer].behaviours[c.state]) {
            StateBehaviour* sb = b.get();
            detail::Guard(this, "state behaviour", [&] {
                switch (c.kind) {
                    case Callback::Enter: sb->OnStateEnter(*this, c.info, c.layer); break;
                    case Callback::Update: sb->OnStateUpdate(*this, c.info, c.layer); break;
                    case Callback::Exit: sb->OnStateExit(*this, c.info, c.layer); break;
                }
            });
            // Tested after each call, before the loop goes back to the behaviour list, which a
            // rebind moves away.
            if (!self || bindGeneration_ != generation) return;
        }
    }
    done();
    std::vector<FiredEvent> events;
    events.swap(events_);
    for (const FiredEvent& e : events) {
        // Events run after all state callbacks. The remaining ones are dropped once the Animator
        // is rebound, has lost its object or is being destroyed.
        if (!self || bindGeneration_ != generation || !owner() || IsDestroying()) return;
        AnimationEvents::Dispatch(*owner(), *e.event);
    }
    // Returns the emptied buffer for reuse, unless new events were queued in the meantime, which
    // the swap would discard.
    if (self && bindGeneration_ == generation && events_.empty()) {
        events.clear();
        events.swap(events_);
    }
}

}  // namespace engine
