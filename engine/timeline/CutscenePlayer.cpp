#include "engine/timeline/CutscenePlayer.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/data/ComponentRegistry.h"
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

void CutscenePlayer::Signal::Describe(Schema<Signal>& s) {
    s.Field("time", &Signal::time);
    s.Field("events", &Signal::events);
}

void CutscenePlayer::Describe(Schema<CutscenePlayer>& s) {
    s.Field("duration", &CutscenePlayer::duration);
    s.Field("playOnAwake", &CutscenePlayer::playOnAwake);
    s.Field("activations", &CutscenePlayer::activations);
    s.Field("moves", &CutscenePlayer::moves);
    s.Field("signals", &CutscenePlayer::signals);
}

void CutscenePlayer::Awake() {
    for (Signal& sig : signals) sig.events.Resolve(this, "signals");
    if (playOnAwake) Play();
}

void CutscenePlayer::Play() {
    if (time_ >= duration) time_ = 0;
    playing_ = true;
    Evaluate();
}

void CutscenePlayer::Stop() {
    if (!playing_) return;
    playing_ = false;
    stopped(*this);
}

void CutscenePlayer::SetTime(double seconds) {
    time_ = std::clamp(seconds, 0.0, double(duration));
    Evaluate();
}

void CutscenePlayer::Update() {
    if (!playing_) return;
    const double before = time_;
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
            const bool on = t >= a.start && t < a.end;
            if (o->activeSelf() != on) o->SetActive(on);
        }
    for (const Move& m : moves)
        if (Transform* tr = m.target.Get()) {
            const float span = m.end - m.start;
            float k = span > 0 ? std::clamp((t - m.start) / span, 0.0f, 1.0f) : (t >= m.start ? 1.0f : 0.0f);
            k = k * k * (3 - 2 * k);
            tr->SetLocalPosition(m.from + (m.to - m.from) * k);
        }
}

void RegisterTimelineComponents(TypeRegistry& registry) {
    ComponentRegistry::Register<CutscenePlayer>(registry, "CutscenePlayer");
}

}  // namespace engine
