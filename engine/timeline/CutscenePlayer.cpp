/*
 * Drives scene objects from authored tracks by posing them for the current clock time. Awake
 * prepares the tracks and may start playback; Update then moves the clock, fires the signals it
 * crossed and calls Evaluate, which Play and SetTime also use. Evaluate works out activations,
 * moves and animations from the time alone, so the clock may jump either way; controls also
 * remember whether they were inside their span, so that entering and leaving are each reported
 * once.
 */
#include "engine/timeline/CutscenePlayer.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/Resources.h"
#include "engine/time/Time.h"

namespace engine {

void CutscenePlayer::Activation::Describe(Schema<Activation>& s) {
    s.Field("target", &Activation::target);
    s.Field("start", &Activation::start);
    s.Field("end", &Activation::end);
}

void CutscenePlayer::Move::Describe(Schema<Move>& s) {
    s.Field("target", &Move::target);
    s.Field("start", &Move::start);
    s.Field("end", &Move::end);
    s.Field("from", &Move::from);
    s.Field("to", &Move::to);
}

void CutscenePlayer::Animation::Describe(Schema<Animation>& s) {
    s.Field("target", &Animation::target);
    s.Field("state", &Animation::state);
    s.Field("start", &Animation::start);
    s.Field("end", &Animation::end);
}

// The `inside` flag has no key here because it is playback state, not authored data.
void CutscenePlayer::Control::Describe(Schema<Control>& s) {
    s.Field("target", &Control::target);
    s.Field("start", &Control::start);
    s.Field("end", &Control::end);
}

void CutscenePlayer::Signal::Describe(Schema<Signal>& s) {
    s.Field("time", &Signal::time);
    s.Field("events", &Signal::events);
}

void CutscenePlayer::Describe(Schema<CutscenePlayer>& s) {
    s.Field("asset", &CutscenePlayer::asset);
    s.Field("duration", &CutscenePlayer::duration);
    s.Field("playOnAwake", &CutscenePlayer::playOnAwake);
    s.Field("activations", &CutscenePlayer::activations);
    s.Field("moves", &CutscenePlayer::moves);
    s.Field("animations", &CutscenePlayer::animations);
    s.Field("controls", &CutscenePlayer::controls);
    s.Field("signals", &CutscenePlayer::signals);
}

// Order matters: loading replaces the signals, so their events are resolved afterwards, and Play
// comes last because it evaluates the tracks at once. A file that fails to load leaves the scene's
// tracks in place, and those play instead.
void CutscenePlayer::Awake() {
    if (!asset.empty()) LoadAsset();
    for (Signal& sig : signals) sig.events.Resolve(this, "signals");
    for (const Control& c : controls)
        if (c.target && !dynamic_cast<TimeControl*>(c.target.Get()))
            Log::Warning("cut-scene control target has no time control: " + c.target->TypeName(), this);
    if (playOnAwake) Play();
}

bool CutscenePlayer::LoadAsset() {
    std::string error;
    const Json* file = Resources::LoadJson(asset, &error);
    if (!file || !file->is_object()) {
        Log::Error("cut-scene " + asset + ": " + (error.empty() ? "expected an object" : error), this);
        return false;
    }
    SceneObject* self = owner();
    ReadContext ctx;
    ctx.file = asset;
    ctx.where = self->name();
    ctx.self = self;
    // Relative paths are searched from the player's own object. "/Cars/Car 1" picks the root named
    // "Cars" and then finds "Car 1" below it; the first root with a matching name decides, even
    // when the rest of the path is not found under it.
    ctx.resolve = [](const std::string& path, SceneObject* from, int) -> SceneObject* {
        if (path.empty() || !from) return nullptr;
        if (path[0] != '/') {
            Transform* t = from->transform()->Find(path);
            return t ? t->owner() : nullptr;
        }
        const std::string_view rest = std::string_view(path).substr(1);
        const size_t slash = rest.find('/');
        const std::string_view first = rest.substr(0, slash);
        if (!from->scene()) return nullptr;
        for (SceneObject* root : from->scene()->GetRootObjects()) {
            if (root->name() != first) continue;
            if (slash == std::string_view::npos) return root;
            Transform* t = root->transform()->Find(rest.substr(slash + 1));
            return t ? t->owner() : nullptr;
        }
        return nullptr;
    };
    // The file's tracks stand in for the scene's; a key it leaves out keeps the scene's value.
    activations.clear();
    moves.clear();
    animations.clear();
    controls.clear();
    signals.clear();
    // The loaded JSON is const, so the key is removed from a copy.
    Json tracks = *file;
    tracks.erase("asset");  // a file does not name another file
    ReadFields(FieldsOf<CutscenePlayer>(), this, tracks, ctx);
    return true;
}

// Resumes where Stop left the clock: stopped at 3 of 5 seconds it goes on from 3, while at 5 it
// starts again from 0.
void CutscenePlayer::Play() {
    if (time_ >= duration) time_ = 0;
    playing_ = true;
    Evaluate();
}

void CutscenePlayer::Stop() {
    if (!playing_) return;
    // Cleared before the callbacks, so a listener that calls Stop again returns at once and one
    // that calls Play is not undone.
    playing_ = false;
    LeaveControls();
    stopped(*this);
}

void CutscenePlayer::SetTime(double seconds) {
    time_ = std::clamp(seconds, 0.0, double(duration));
    Evaluate();
}

void CutscenePlayer::Update() {
    if (!playing_) return;
    const double before = time_;
    // Capping at `duration` makes the last evaluation land exactly on the end, however long the
    // frame was.
    time_ = std::min(time_ + Time::unscaledDeltaTime(), double(duration));
    for (Signal& sig : signals)
        if (sig.time > before && sig.time <= time_) sig.events.Invoke();
    Evaluate();
    if (playing_ && time_ >= duration) Stop();
}

void CutscenePlayer::Evaluate() {
    const float t = float(time_);
    for (const Activation& a : activations)
        if (SceneObject* o = a.target.Get()) {
            // Spans include their start but not their end: for 1 to 3 the object is on at 1 and
            // off at 3.
            const bool on = t >= a.start && t < a.end;
            if (o->activeSelf() != on) o->SetActive(on);
        }
    for (const Move& m : moves)
        if (Transform* tr = m.target.Get()) {
            const float span = m.end - m.start;
            // Clamping holds the target at `from` before the span and at `to` after it; an empty
            // span jumps to `to` at its start.
            float k = span > 0 ? std::clamp((t - m.start) / span, 0.0f, 1.0f) : (t >= m.start ? 1.0f : 0.0f);
            // Smoothstep: the ends stay at 0 and 1 with no speed there, and a quarter of the way
            // in, 0.25 becomes about 0.156.
            k = k * k * (3 - 2 * k);
            tr->SetLocalPosition(m.from + (m.to - m.from) * k);
        }
    for (const Animation& a : animations)
        if (Animator* anim = a.target.Get(); anim && t >= a.start && t < a.end && !a.state.empty()) {
            const float span = a.end - a.start;
            // The state is placed anew at each evaluation: in a span from 2 to 6, time 3 gives
            // 0.25. Outside the span the animator is left alone.
            anim->Play(a.state, -1, span > 0 ? (t - a.start) / span : 0.0f);
        }
    for (Control& c : controls) {
        auto* tc = dynamic_cast<TimeControl*>(c.target.Get());
        if (!tc) continue;
        const bool in = t >= c.start && t < c.end;
        // Comparing with the previous result finds the edges, so the start call comes before the
        // first SetTime, and no SetTime follows the stop call until the span is entered again.
        if (in && !c.inside) tc->OnControlTimeStart();
        if (in) tc->SetTime(double(t - c.start));
        if (!in && c.inside) tc->OnControlTimeStop();
        c.inside = in;
    }
}

// Closes the controls whose span the clock was still in when the player stopped; a later Play
// inside that span reports the start again.
void CutscenePlayer::LeaveControls() {
    for (Control& c : controls) {
        if (!c.inside) continue;
        c.inside = false;
        if (auto* tc = dynamic_cast<TimeControl*>(c.target.Get())) tc->OnControlTimeStop();
    }
}

void RegisterTimelineComponents(TypeRegistry& registry) {
    ComponentRegistry::Register<CutscenePlayer>(registry, "CutscenePlayer");
}

}  // namespace engine
