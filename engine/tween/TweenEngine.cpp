// The tween engine and the handle calls.
//
// Index: value tracks (float, vector, colour, quaternion, angles, punch, shake) | storage and
// handles | the frame pass | time and loops (AdvanceTo) | sequences (WalkSequence,
// WalkTimeline) | handle methods | Tweens factories.
#include "engine/tween/TweenEngine.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <type_traits>

#include "engine/core/Component.h"
#include "engine/core/Context.h"
#include "engine/core/Guard.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/time/Time.h"

namespace engine {

namespace {
// The current engine is kept in the Context rather than in a plain global. CurrentOne hands out a
// reference to the pointer so that the constructor and destructor can assign through it.
struct CurrentTweenEngine {
    TweenEngine* instance = nullptr;
};
TweenEngine*& CurrentOne() {
    return Context::Current().Get<CurrentTweenEngine>().instance;
}
// Also means "no parent" and "no child". A default handle has index 0, so it resolves to nothing.
constexpr uint32_t kNone = 0;  // slot 0 is never handed out
// A frame that crosses more loops than this (a tiny loop, a long frame) skips the extra ones
// rather than stall the game.
constexpr int kMaxLoopsPerAdvance = 1000;
}  // namespace

// ---------------------------------------------------------------------------------------------
// Value tracks

struct TweenEngine::Track {
    virtual ~Track() = default;
    virtual void Capture() = 0;                          // first run: read the start value
    virtual void MakeFrom() = 0;                         // From(): start at the given value now
    virtual void Apply(float eased, int increments) = 0; // increments: finished incremental loops
    // Read when the end values are worked out, so changing it after that has no effect;
    // SetRelative checks `captured` for this reason.
    bool relative = false;
    // Set by the first Capture or by MakeFrom. It keeps the values fixed by From() from being read
    // again when the tween starts.
    bool captured = false;
};

namespace {

// The LerpU overloads leave t unclamped: from 0 to 10, t = 1.1 gives 11.
float LerpU(float a, float b, float t) { return a + (b - a) * t; }
Vector3 LerpU(Vector3 a, Vector3 b, float t) { return a + (b - a) * t; }
Color LerpU(Color a, Color b, float t) {
    return {LerpU(a.r, b.r, t), LerpU(a.g, b.g, t), LerpU(a.b, b.b, t), LerpU(a.a, b.a, t)};
}
// Unclamped, so back and elastic eases overshoot rotations too.
Quaternion LerpU(Quaternion a, Quaternion b, float t) {
    // q and -q are the same rotation. A negative dot product means b lies on the far side, so it
    // is negated to take the short arc.
    float d = Quaternion::Dot(a, b);
    if (d < 0) {
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    // Nearly equal rotations make sin(theta) almost 0, and the division below would lose its
    // precision. A straight blend, normalised, is close enough there.
    if (d > 0.9995f)
        return Quaternion{LerpU(a.x, b.x, t), LerpU(a.y, b.y, t), LerpU(a.z, b.z, t), LerpU(a.w, b.w, t)}
            .Normalized();
    float theta = std::acos(std::min(d, 1.0f));
    float s = std::sin(theta);
    // Spherical weights: for rotations with theta = 90 degrees and t = 0.5 both are about 0.707. A
    // t above 1 carries the turn on past b.
    float sa = std::sin((1 - t) * theta) / s, sb = std::sin(t * theta) / s;
    return Quaternion{a.x * sa + b.x * sb, a.y * sa + b.y * sb, a.z * sa + b.z * sb, a.w * sa + b.w * sb}
        .Normalized();
}

// These let ValueTrack do the same arithmetic on Color as on float and Vector3. Channels, alpha
// included, are not clamped, so an overshooting ease can leave the range between the two colours.
Color operator+(Color a, Color b) { return {a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a}; }
Color operator-(Color a, Color b) { return {a.r - b.r, a.g - b.g, a.b - b.b, a.a - b.a}; }
Color operator*(Color a, float s) { return {a.r * s, a.g * s, a.b * s, a.a * s}; }

// Brings a difference of angles into [-180, 180]. fmod keeps the sign, so 350 becomes -10, -340
// becomes 20 and 540 becomes 180.
float ShortestDelta(float degrees) {
    float d = std::fmod(degrees, 360.0f);
    if (d > 180) d -= 360;
    if (d < -180) d += 360;
    return d;
}

template <class T>
struct ValueTrack final : TweenEngine::Track {
    std::function<T()> get;
    std::function<void(T)> set;
    // `given` is the caller's value as passed; whether it ends up as the start or the end depends
    // on whether MakeFrom or Capture runs first.
    T given{}, start{}, end{};
    bool angles = false;  // Euler degrees, each axis the short way

    // Relative, a start of 3 and a given value of 5 end at 8; otherwise the end is 5. For
    // quaternions the given rotation is multiplied onto the start instead of added.
    void Capture() override {
        if (captured) return;
        captured = true;
        start = get();
        if constexpr (std::is_same_v<T, Quaternion>)
            end = relative ? (start * given).Normalized() : given;
        else
            end = relative ? start + given : given;
        // Moves the end to the equivalent angle nearest the start: start 350 and end 10 become 350
        // and 370. It applies to relative turns too, so +270 degrees runs as -90.
        if constexpr (std::is_same_v<T, Vector3>)
            if (angles)
                end = start + Vector3{ShortestDelta(end.x - start.x), ShortestDelta(end.y - start.y),
                                      ShortestDelta(end.z - start.z)};
    }
    // Swaps the roles: with a current value of 10 and a given 0 the tween runs from 0 to 10;
    // relative with a given 5 it runs from 15 to 10. The start is written at once, so the object
    // does not show its old value until the first run.
    void MakeFrom() override {
        T now = get();
        if constexpr (std::is_same_v<T, Quaternion>)
            start = relative ? (now * given).Normalized() : given;
        else
            start = relative ? now + given : given;
        end = now;
        // Here the start is shifted rather than the end, so the tween lands on exactly the angles
        // the getter answered.
        if constexpr (std::is_same_v<T, Vector3>)
            if (angles)
                start = end - Vector3{ShortestDelta(end.x - start.x), ShortestDelta(end.y - start.y),
                                      ShortestDelta(end.z - start.z)};
        captured = true;
        set(start);
    }
    void Apply(float eased, int increments) override {
        if constexpr (std::is_same_v<T, Quaternion>) {
            (void)increments;  // incremental rotations loop as restarts
            set(LerpU(start, end, eased));
        } else {
            // Each finished incremental loop shifts both ends by one full distance. From 0 to 10
            // with two loops done and eased 0.5, the offset is 20 and the value 25.
            T offset = (end - start) * static_cast<float>(increments);
            set(LerpU(start + offset, end + offset, eased));
        }
    }
};

// Offsets from the start value along straight keyframes, equally spaced in time; the first
// and last are zero, so the value ends where it began.
struct KeyframeTrack final : TweenEngine::Track {
    std::function<Vector3()> get;
    std::function<void(Vector3)> set;
    Vector3 base{};
    // Needs at least two keys, because Apply subtracts from the size twice in unsigned arithmetic.
    // PunchKeys yields three or more and ShakeKeys four or more.
    std::vector<Vector3> keys;

    void Capture() override {
        if (captured) return;
        captured = true;
        base = get();
    }
    // There is no given value to start from, so From() merely fixes the base early.
    void MakeFrom() override { Capture(); }
    // Ignores the finished loops: offsets always count from the same base, so an incremental punch
    // or shake loops as a restart.
    void Apply(float eased, int) override {
        const size_t segments = keys.size() - 1;
        // Clamped because an overshooting ease would otherwise index outside the keys. With 12
        // keys there are 11 segments: eased 0.5 gives f = 5.5, halfway between keys 5 and 6.
        float f = std::clamp(eased, 0.0f, 1.0f) * static_cast<float>(segments);
        // At eased 1, f equals the segment count; holding i at the last segment makes the fraction
        // 1, which is the final key.
        size_t i = std::min(static_cast<size_t>(f), segments - 1);
        set(base + LerpU(keys[i], keys[i + 1], f - static_cast<float>(i)));
    }
};

// With vibrato 4 and elasticity 0.5 the factors are 0, 1, -0.375, 0.5, -0.125, 0. Odd swings go
// out, even ones back past the start. Elasticity 0 puts the even keys on the start value itself.
std::vector<Vector3> PunchKeys(Vector3 punch, int vibrato, float elasticity) {
    vibrato = std::max(1, vibrato);
    elasticity = std::clamp(elasticity, 0.0f, 1.0f);
    std::vector<Vector3> keys{Vector3::Zero()};
    for (int i = 1; i <= vibrato; ++i) {
        float amplitude = 1 - static_cast<float>(i - 1) / static_cast<float>(vibrato);
        bool back = i % 2 == 0;
        keys.push_back(punch * (back ? -amplitude * elasticity : amplitude));
    }
    keys.push_back(Vector3::Zero());
    return keys;
}

std::vector<Vector3> ShakeKeys(Vector3 strength, float duration, int vibrato, float randomness, bool fadeOut) {
    // Number of jitter keys: vibrato 10 over 0.5 s gives 5. The minimum of 2 keeps very short or
    // zero-length shakes well formed.
    int count = std::max(2, static_cast<int>(std::lround(std::max(1, vibrato) * duration)));
    std::vector<Vector3> keys{Vector3::Zero()};
    Vector3 dir = Vector3{Random::Range(-1.0f, 1.0f), Random::Range(-1.0f, 1.0f), Random::Range(-1.0f, 1.0f)}
                      .Normalized();
    // A zero draw has no direction to swing along or turn about, so a fixed one stands in, here
    // and for the axis below.
    if (dir == Vector3::Zero()) dir = Vector3::Up();
    for (int i = 0; i < count; ++i) {
        Vector3 axis = Vector3{Random::Range(-1.0f, 1.0f), Random::Range(-1.0f, 1.0f), Random::Range(-1.0f, 1.0f)}
                           .Normalized();
        if (axis == Vector3::Zero()) axis = Vector3::Forward();
        // Swing back roughly opposite the last offset, turned by up to `randomness` degrees.
        dir = (Quaternion::AngleAxis(Random::Range(-randomness, randomness), axis) * -dir).Normalized();
        // With 5 keys the offsets scale by 1, 0.8, 0.6, 0.4 and 0.2 before the closing zero key.
        float fade = fadeOut ? 1 - static_cast<float>(i) / static_cast<float>(count) : 1;
        keys.push_back(Vector3::Scale(dir, strength) * fade);
    }
    keys.push_back(Vector3::Zero());
    return keys;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Storage and handles

struct TweenEngine::Data {
    // Entries stay in the order they were added and are not sorted by `at`; WalkTimeline visits
    // them in that order.
    struct Entry {
        double at = 0;                    // start on the sequence's timeline
        uint32_t child = kNone;           // a tween, or
        std::function<void()> callback;   // a callback
    };

    // Its own slot, which KillData needs to retire the handle's generation.
    uint32_t index = 0;
    // Once set, the frame pass leaves this tween to its sequence and drops it from the roots.
    uint32_t parent = kNone;  // the sequence that owns it
    bool isSequence = false;
    bool killed = false;
    bool playing = true;
    // Set by the first AdvanceTo. From then on the delay, From() and the contents of a sequence
    // are fixed.
    bool started = false;
    bool complete = false;
    bool autoKill = true;
    bool unscaled = false;
    bool fresh = true;        // sequences: callbacks at time 0 are still due
    uint32_t epoch = 0;       // bumped by every jump (kill, goto, restart) to stop a walk
    // `delay` is the setting and survives for Restart; `delayLeft` is the countdown of a root
    // tween. Inside a sequence MoveChild works from `delay` alone.
    double delay = 0, delayLeft = 0;
    double duration = 0;      // one loop
    int loops = 1;            // -1: forever
    LoopType loopType = LoopType::Restart;
    Ease ease = kDefaultEase;
    double elapsed = 0;       // delay excluded, loops included
    // An empty Ref can't tell "none was set" from "it was destroyed". These flags can, and
    // LinksAlive depends on the difference.
    bool hasTarget = false, hasLink = false;
    Ref<Object> target, link;
    std::function<void()> onComplete, onStep, onUpdate;
    std::unique_ptr<Track> track;
    std::vector<Entry> entries;
    // Where the last addition begins, which is where Join places its tween.
    double lastStart = 0;

    // A zero-length tween set to loop forever is not infinite: it counts as one loop with a total
    // of 0 and completes on its first run. This also keeps endless loops from dividing by a zero
    // duration.
    bool Infinite() const { return loops < 0 && duration > 0; }
    int FiniteLoops() const { return loops < 1 ? 1 : loops; }
    double Total() const {
        return Infinite() ? std::numeric_limits<double>::infinity() : duration * FiniteLoops();
    }
};

TweenEngine::TweenEngine() {
    slots_.resize(1);  // slot 0 stays empty
    CurrentOne() = this;
}

TweenEngine::~TweenEngine() {
    OnShutdown();
    // A newer engine may have taken over as the current one; then its pointer must stay.
    if (CurrentOne() == this) CurrentOne() = nullptr;
}

TweenEngine* TweenEngine::Current() {
    return CurrentOne();
}

void TweenEngine::OnShutdown() {
    // Callbacks may hold handles of anything; drop them all without running any.
    roots_.clear();
    free_.clear();
    for (auto& s : slots_) {
        if (s.data) ++s.generation;
        s.data.reset();
    }
    slots_.resize(1);
}

// Reuses a freed slot if there is one. The slot keeps the generation raised when its last tween
// was killed, so handles to that tween do not match the new one.
engine::Tween TweenEngine::Create(std::unique_ptr<Track> track, float duration) {
    uint32_t index;
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        index = static_cast<uint32_t>(slots_.size());
        slots_.emplace_back();
    }
    // Taken after the slot array may have grown, since growth can move the slots. The Data itself
    // sits behind a unique_ptr, so references to it hold even when a callback creates more tweens.
    Slot& s = slots_[index];
    s.data = std::make_unique<Data>();
    Data& d = *s.data;
    d.index = index;
    // Negative, infinite and NaN durations become 0, so the time arithmetic further on works with
    // finite numbers.
    d.duration = std::isfinite(duration) ? std::max(0.0f, duration) : 0.0f;
    d.track = std::move(track);
    // A missing track is what marks a sequence. Its ease bends the whole timeline, hence Linear by
    // default.
    if (!d.track) {
        d.isSequence = true;
        d.ease = Ease::Linear;
    }
    // Everything starts as a root. Insert only sets the parent, and the next frame pass removes
    // the index from this list.
    roots_.push_back(index);
    return engine::Tween(index, s.generation);
}

Sequence TweenEngine::CreateSequence() {
    engine::Tween t = Create(nullptr, 0);
    return Sequence(t.index_, t.generation_);
}

// Three checks: the index is in range, the generation matches the slot's, and the tween is not
// killed. The pointer belongs to the engine.
TweenEngine::Data* TweenEngine::Find(const engine::Tween& h) const {
    if (h.index_ == kNone || h.index_ >= slots_.size()) return nullptr;
    const Slot& s = slots_[h.index_];
    if (s.generation != h.generation_ || !s.data || s.data->killed) return nullptr;
    return s.data.get();
}

// Used by the control calls, which must not move a child apart from its sequence's timeline.
TweenEngine::Data* TweenEngine::FindRoot(const engine::Tween& h) const {
    Data* d = Find(h);
    if (d && d->parent != kNone) {
        Log::Warning("a tween inside a sequence is run by its sequence; the call is ignored");
        return nullptr;
    }
    return d;
}

// A link that was not set counts as alive; losing either one that was set ends the tween.
bool TweenEngine::LinksAlive(const Data& d) const {
    return (!d.hasTarget || d.target.Get()) && (!d.hasLink || d.link.Get());
}

// Only marks the tween and, for a sequence, its children. Handles go dead at once through the
// generation, and the raised epoch stops a walk in progress, but the Data stays until the frame
// pass releases it, so callers further up the stack can still read `killed` from it.
void TweenEngine::KillData(Data& d) {
    if (d.killed) return;
    d.killed = true;
    ++d.epoch;
    ++slots_[d.index].generation;
    for (auto& e : d.entries)
        if (e.child != kNone) KillData(At(e.child));
}

// Frees the slots of a sequence's children along with its own, since children are no longer listed
// as roots to be found there.
void TweenEngine::Release(uint32_t index) {
    Slot& s = slots_[index];
    if (!s.data) return;
    for (auto& e : s.data->entries)
        if (e.child != kNone) Release(e.child);
    s.data.reset();
    free_.push_back(index);
}

void TweenEngine::Fire(Data& d, std::function<void()>& callback) {
    if (!callback) return;
    // Moved out while it runs, so the callback may replace itself or kill its own tween.
    std::function<void()> fn = std::move(callback);
    // A moved-from std::function has an unspecified state, so it is emptied explicitly; the check
    // after the call relies on that.
    callback = nullptr;
    detail::Guard(d.hasTarget ? d.target.Get() : nullptr, "tween callback", fn);
    // Restored because step and update callbacks run many times. If the callback installed a
    // replacement while running, the replacement stays.
    if (!callback) callback = std::move(fn);
}

// ---------------------------------------------------------------------------------------------
// The frame pass

void TweenEngine::Tween(float delta) {
    // Tweens set to unscaled time use this instead of the scaled delta passed in.
    const float real = Time::unscaledDeltaTime();
    const size_t count = roots_.size();  // tweens made during the pass run from next frame
    for (size_t i = 0; i < count; ++i) {
        // Looked up afresh by index on each turn, as callbacks may append to roots_ or kill, pause
        // or adopt tweens later in the list.
        Data* d = slots_[roots_[i]].data.get();
        if (!d || d->killed || d->parent != kNone || !d->playing || d->complete) continue;
        Update(*d, d->unscaled ? real : delta);
        // Checked after the callbacks: one that pauses the tween, or seeks it with Goto, keeps it
        // from being killed here.
        if (!d->killed && d->complete && d->autoKill && d->playing) KillData(*d);
    }
    // Compact in place: drop killed roots (freeing their slots) and tweens now in a sequence.
    size_t out = 0;
    for (size_t i = 0; i < roots_.size(); ++i) {
        uint32_t index = roots_[i];
        Data* d = slots_[index].data.get();
        // A child added to a sequence this frame can still be listed after that sequence, whose
        // release has already freed it.
        if (!d) continue;
        if (d->killed && d->parent == kNone) {
            Release(index);
            continue;
        }
        if (d->parent != kNone) continue;
        // `out` does not run ahead of i, so this overwrites no entry that is still to be read.
        roots_[out++] = index;
    }
    roots_.resize(out);
}

void TweenEngine::Update(Data& d, float dt) {
    if (!LinksAlive(d)) {
        KillData(d);
        return;
    }
    // The first run goes on even with a zero step, so a tween without delay reads its start value
    // and writes its first frame while the time scale is 0.
    if (dt <= 0 && d.started) return;
    double step = std::max(0.0f, dt);
    if (d.delayLeft > 0) {
        d.delayLeft -= step;
        if (d.delayLeft > 0) return;
        // Time left over after the delay goes into the tween: 0.1 s of delay and a 0.25 s frame
        // advance it by 0.15 s.
        step = -d.delayLeft;
        d.delayLeft = 0;
    }
    AdvanceTo(d, d.elapsed + step, true);
}

// ---------------------------------------------------------------------------------------------
// Time and loops

namespace {

struct Place {
    int loop;
    double pos;  // within the loop
};

// Whole loops in `e` seconds, held well inside int for endless tiny loops.
int LoopsIn(const TweenEngine::Data& d, double e) {
    // Callers must have ruled out a zero duration.
    return static_cast<int>(std::min(std::floor(e / d.duration), 1e9));
}

// Finds the loop and the position in it. With three loops of 2 s, 5 s is loop 2 at 1 s. The very
// end stays in the last loop at its full length, {2, 2}, instead of becoming the start of a
// fourth.
Place Locate(const TweenEngine::Data& d, double e) {
    if (d.duration <= 0) return {0, 0};
    if (!d.Infinite() && e >= d.Total()) return {d.FiniteLoops() - 1, d.duration};
    int loop = LoopsIn(d, e);
    return {loop, std::clamp(e - loop * d.duration, 0.0, d.duration)};
}

// Counts loop ends passed. With three loops of 2 s, 3 s gives 1. Completion is passed in because a
// zero-length tween can't derive its count from time.
int StepsAt(const TweenEngine::Data& d, double e, bool complete) {
    if (complete) return d.FiniteLoops();
    if (d.duration <= 0) return 0;
    return LoopsIn(d, e);
}

bool Backward(const TweenEngine::Data& d, int loop) { return d.loopType == LoopType::Yoyo && loop % 2 == 1; }

// Eased progress of a loop position, 0..1 (beyond for overshooting eases).
float Eased(const TweenEngine::Data& d, Place p) {
    // A zero-length tween has no fraction to compute and sits at its end.
    float frac = d.duration > 0 ? static_cast<float>(p.pos / d.duration) : 1.0f;
    // Time is mirrored before the ease, so a backward loop retraces the same curve: a quarter into
    // it, OutQuad gives EaseValue(0.75), about 0.94.
    if (Backward(d, p.loop)) frac = 1 - frac;
    return EaseValue(d.ease, frac);
}

// Maps a loop position to seconds on the sequence's timeline. In a linear 4 s sequence, 1 s into a
// backward loop is timeline second 3. The clamp holds overshooting eases inside the timeline.
double TimelineAt(const TweenEngine::Data& d, Place p) {
    return std::clamp(static_cast<double>(Eased(d, p)) * d.duration, 0.0, d.duration);
}

}  // namespace

// Every change of time goes through here: frames, Complete, Goto, Restart and a sequence moving
// its children. `to` is absolute, in seconds without the delay. With callbacks off only the value
// and state change.
void TweenEngine::AdvanceTo(Data& d, double to, bool callbacks) {
    if (d.killed) return;
    if (!LinksAlive(d)) {
        KillData(d);
        return;
    }
    // Remembered so that a callback which kills or seeks this tween can be noticed; the rest of
    // this advance is then dropped.
    const uint32_t epoch = d.epoch;
    if (!d.started) {
        d.started = true;
        // The start value is read this late so that it includes what earlier tweens did.
        if (d.track) {
            Track* track = d.track.get();
            detail::Guard(d.hasTarget ? d.target.Get() : nullptr, "tween start", [track] { track->Capture(); });
        }
    }
    const double total = d.Total();
    to = std::clamp(std::isfinite(to) ? to : 0.0, 0.0, total);
    const bool reachesEnd = !d.Infinite() && to >= total;
    const bool wasComplete = d.complete;
    // Both counts must be taken before elapsed and complete are overwritten below.
    const int stepsBefore = StepsAt(d, d.elapsed, wasComplete);
    const int stepsAfter = StepsAt(d, to, reachesEnd);

    if (d.isSequence) {
        // False means a callback has already moved or killed the sequence, so writing the old
        // target time here would undo that.
        if (!WalkSequence(d, d.elapsed, to, callbacks)) return;
    } else {
        Place p = Locate(d, to);
        int increments = d.loopType == LoopType::Incremental ? p.loop : 0;
        Track* track = d.track.get();
        float eased = Eased(d, p);
        detail::Guard(d.hasTarget ? d.target.Get() : nullptr, "tween", [&] { track->Apply(eased, increments); });
    }
    // Stored before the callbacks run, so they see the new time and their own Goto or Restart is
    // not overwritten.
    d.elapsed = to;
    d.complete = reachesEnd;
    if (!callbacks) return;

    Fire(d, d.onUpdate);
    if (d.killed || d.epoch != epoch) return;
    if (!d.isSequence)  // a sequence runs its step callbacks in time order while walking
        for (int s = stepsBefore; s < std::min(stepsAfter, stepsBefore + kMaxLoopsPerAdvance); ++s) {
            // With 0.5 s loops, going from 0.4 s to 1.6 s crosses three loop ends and fires three
            // times.
            Fire(d, d.onStep);
            if (d.killed || d.epoch != epoch) return;
        }
    // A tween that was already complete does not report completion again.
    if (reachesEnd && !wasComplete) Fire(d, d.onComplete);
}

// Jumps to the end with callbacks. Endless tweens have no end and are left alone, and one already
// complete runs nothing again. Kill(true) passes false because it kills the tween itself
// afterwards.
void TweenEngine::CompleteData(Data& d, bool thenAutoKill) {
    if (d.killed || d.Infinite()) return;
    // Stops any walk of this tween that is still running further up the stack, as when a callback
    // calls Complete.
    ++d.epoch;
    d.delayLeft = 0;
    if (!d.complete) AdvanceTo(d, d.Total(), true);
    if (thenAutoKill && !d.killed && d.complete && d.autoKill && d.parent == kNone) KillData(d);
}

// ---------------------------------------------------------------------------------------------
// Sequences

// Walks the sequence's own time from `from` to `to`, loop by loop. False when a callback
// killed or moved the sequence (the caller then stops).
bool TweenEngine::WalkSequence(Data& d, double from, double to, bool callbacks) {
    const uint32_t epoch = d.epoch;
    const bool wasComplete = d.complete;
    // The backward pass goes to -1, which returns every started child to its start; the forward
    // pass from 0 then rebuilds the state at `to`.
    if (to < from) {
        // Seeking back: rewind every child, then come forward again quietly.
        if (!WalkTimeline(d, TimelineAt(d, Locate(d, from)), -1, false)) return false;
        from = 0;
        callbacks = false;
        d.fresh = true;
    }
    Place a = Locate(d, from), b = Locate(d, to);
    // Keeps only the last full loop and the current one when too many were crossed, so the
    // children still end in the right state.
    if (b.loop - a.loop > kMaxLoopsPerAdvance) a = {b.loop - 1, 0};
    for (int loop = a.loop;; ++loop) {
        double p0 = loop == a.loop ? a.pos : 0;
        double p1 = loop == b.loop ? b.pos : d.duration;
        // Yoyo loops go on from where the timeline stands; the other types must put their children
        // back first.
        if (loop != a.loop && d.loopType != LoopType::Yoyo) {
            if (!WalkTimeline(d, d.duration, -1, false)) return false;  // restart: rewind
            d.fresh = true;
        }
        double t0 = TimelineAt(d, {loop, p0}), t1 = TimelineAt(d, {loop, p1});
        // A callback at 0 fails the test at > t0 when t0 is 0. Starting from -1 lets it through.
        if (d.fresh && !Backward(d, loop) && t0 <= 0) t0 = -1;  // callbacks at 0 are due
        // A quiet seek to 0 leaves callbacks at 0 due for when the sequence plays; a quiet seek
        // beyond 0 passes them.
        if (callbacks || t1 > 0) d.fresh = false;
        if (!WalkTimeline(d, t0, t1, callbacks)) return false;
        if (loop >= b.loop) break;
        if (callbacks) {
            // Set to the loop's end first, so a step callback that asks for Elapsed gets the time
            // of that loop end.
            d.elapsed = (loop + 1) * d.duration;
            Fire(d, d.onStep);
            if (d.killed || d.epoch != epoch) return false;
        }
    }
    // The loop above breaks before the last step callback, so it runs here.
    if (callbacks && to >= d.Total() && !d.Infinite() && !wasComplete) {
        Fire(d, d.onStep);
        if (d.killed || d.epoch != epoch) return false;
    }
    return true;
}

// Moves the children and runs the callbacks between two points of one loop's timeline:
// forward in insertion order, backward in reverse. t0 = -1 includes callbacks at 0.
bool TweenEngine::WalkTimeline(Data& d, double t0, double t1, bool callbacks) {
    const uint32_t epoch = d.epoch;
    const bool forward = t1 >= t0;
    const size_t n = d.entries.size();
    for (size_t k = 0; k < n; ++k) {
        // Going backward, earlier entries are handled last. When two children drive the same
        // value, the start value of the earlier one is what remains.
        Data::Entry& e = d.entries[forward ? k : n - 1 - k];
        if (e.child == kNone) {
            // One end of the span is left out so a callback on a frame boundary runs once: at 1.0
            // it fires in the step 0.5 to 1.0, not in 1.0 to 1.5. The backward test mirrors this,
            // so a yoyo's turn does not repeat it.
            bool due = forward ? (e.at > t0 && e.at <= t1) : (e.at >= t1 && e.at < t0);
            if (callbacks && due) {
                Fire(d, e.callback);
                if (d.killed || d.epoch != epoch) return false;
            }
            continue;
        }
        Data& c = At(e.child);
        if (c.killed) continue;
        // t1 may be -1 when rewinding, hence the max. With t1 = 3, an entry at 1 gets local time
        // 2.
        MoveChild(c, std::max(0.0, t1) - e.at, callbacks);
        // A child's callback can kill or seek the sequence too.
        if (d.killed || d.epoch != epoch) return false;
    }
    return true;
}

void TweenEngine::MoveChild(Data& c, double local, bool callbacks) {
    double e = local - c.delay;
    if (e < 0) {
        // Leaving it unstarted delays reading its start value until its time comes, so an appended
        // move begins where the previous one ended.
        if (!c.started) return;  // not reached yet: left untouched
        e = 0;
    }
    e = std::min(e, c.Total());
    // Avoids rewriting the value and firing update callbacks while the child rests at its end. An
    // unstarted child passes, so zero-length ones still run.
    if (c.started && e == c.elapsed) return;
    AdvanceTo(c, e, callbacks);
}

bool TweenEngine::Insert(const Sequence& seq, double at, const engine::Tween& tween) {
    Data* s = Find(seq);
    Data* c = Find(tween);
    if (!s || !s->isSequence || !c) return false;
    // A started sequence has a fixed timeline, and a nested one has already been counted in its
    // parent's duration. A tween with a parent can't be shared, and a sequence can't contain
    // itself.
    if (s->started || s->parent != kNone || c->started || c->parent != kNone || c == s) {
        Log::Warning("a tween is put into a sequence that has not run yet, before it runs itself");
        return false;
    }
    if (c->loops < 0) {
        Log::Warning("a tween that loops forever plays once inside a sequence");
        c->loops = 1;
    }
    at = std::isfinite(at) ? std::max(0.0, at) : 0.0;
    c->parent = s->index;
    s->entries.push_back({at, c->index, {}});
    s->lastStart = at;
    // The delay and all loops count: at 1 s, with 0.5 s of delay and two loops of 2 s, the
    // sequence reaches to 5.5 s.
    s->duration = std::max(s->duration, at + c->delay + c->Total());
    return true;
}

bool TweenEngine::InsertCallback(const Sequence& seq, double at, std::function<void()> callback) {
    Data* s = Find(seq);
    if (!s || !s->isSequence) return false;
    if (s->started || s->parent != kNone) {
        Log::Warning("a callback is put into a sequence that has not run yet");
        return false;
    }
    at = std::isfinite(at) ? std::max(0.0, at) : 0.0;
    s->entries.push_back({at, kNone, std::move(callback)});
    s->lastStart = at;
    // A callback beyond the current end lengthens the sequence so that it is reached.
    s->duration = std::max(s->duration, at);
    return true;
}

bool TweenEngine::Matches(const Data& d, const Object* target) {
    if (!target) return false;
    if ((d.hasTarget && d.target.Refers(target)) || (d.hasLink && d.link.Refers(target))) return true;
    // A scene object stands for the tweens of its components (a transform's shortcuts).
    if (d.hasTarget)
        if (auto* c = dynamic_cast<const Component*>(d.target.Get()))
            return static_cast<const Object*>(c->owner()) == target;
    return false;
}

int TweenEngine::KillMatching(const Object* target, bool all, bool complete) {
    int killed = 0;
    // The size is read again on each turn, so tweens created by completion callbacks are
    // considered as well. Killing leaves roots_ unchanged, which keeps the index valid.
    for (size_t i = 0; i < roots_.size(); ++i) {
        Data* d = slots_[roots_[i]].data.get();
        // Children are skipped even if their own target matches; they end with their sequence.
        if (!d || d->killed || d->parent != kNone) continue;
        if (!all && !Matches(*d, target)) continue;
        if (complete && LinksAlive(*d)) CompleteData(*d, false);
        KillData(*d);
        ++killed;
    }
    return killed;
}

// ---------------------------------------------------------------------------------------------
// Handle methods

#define TWEEN_SETTING(body)                                    \
    if (TweenEngine* e = TweenEngine::Current())               \
        if (TweenEngine::Data* d = e->Find(*this)) { body; }   \
    return *this

Tween Tween::SetEase(Ease ease) const { TWEEN_SETTING(d->ease = ease); }
// Ignored inside a sequence, whose duration already includes this tween's loops. Zero becomes 1
// and any negative number becomes -1.
Tween Tween::SetLoops(int loops, LoopType type) const {
    TWEEN_SETTING(if (d->parent == kNone) {
        d->loops = loops < 0 ? -1 : std::max(1, loops);
        d->loopType = type;
    });
}
// Sets the countdown along with the setting, and only before the first run, for the same reason as
// the loops.
Tween Tween::SetDelay(float seconds) const {
    TWEEN_SETTING(if (!d->started && d->parent == kNone) d->delay = d->delayLeft =
                      std::isfinite(seconds) ? std::max(0.0f, seconds) : 0.0f);
}
Tween Tween::SetUpdate(bool unscaled) const { TWEEN_SETTING(d->unscaled = unscaled); }
Tween Tween::SetRelative(bool relative) const {
    TWEEN_SETTING(if (d->track && !d->track->captured) d->track->relative = relative);
}
Tween Tween::From() const {
    // Links are checked because MakeFrom calls the getter and setter immediately.
    TWEEN_SETTING(if (d->track && !d->started && e->LinksAlive(*d)) {
        TweenEngine::Track* track = d->track.get();
        detail::Guard(d->hasTarget ? d->target.Get() : nullptr, "tween", [track] { track->MakeFrom(); });
    });
}
Tween Tween::SetAutoKill(bool autoKill) const { TWEEN_SETTING(d->autoKill = autoKill); }
Tween Tween::SetTarget(Object* target) const {
    TWEEN_SETTING(d->target.Reset(target); d->hasTarget = target != nullptr);
}
Tween Tween::SetLink(Object* object) const { TWEEN_SETTING(d->link.Reset(object); d->hasLink = object != nullptr); }
Tween Tween::OnComplete(std::function<void()> cb) const { TWEEN_SETTING(d->onComplete = std::move(cb)); }
Tween Tween::OnStepComplete(std::function<void()> cb) const { TWEEN_SETTING(d->onStep = std::move(cb)); }
Tween Tween::OnUpdate(std::function<void()> cb) const { TWEEN_SETTING(d->onUpdate = std::move(cb)); }

#undef TWEEN_SETTING

void Tween::Kill(bool complete) const {
    TweenEngine* e = TweenEngine::Current();
    if (!e) return;
    TweenEngine::Data* d = e->FindRoot(*this);
    if (!d) return;
    // With its object gone, the tween is killed without jumping to the end, so no setter or
    // callback runs.
    if (complete && e->LinksAlive(*d)) e->CompleteData(*d, false);
    e->KillData(*d);
}

void Tween::Complete() const {
    TweenEngine* e = TweenEngine::Current();
    if (TweenEngine::Data* d = e ? e->FindRoot(*this) : nullptr) {
        if (!e->LinksAlive(*d)) {
            e->KillData(*d);
            return;
        }
        e->CompleteData(*d, true);
    }
}

void Tween::Pause() const {
    TweenEngine* e = TweenEngine::Current();
    if (TweenEngine::Data* d = e ? e->FindRoot(*this) : nullptr) d->playing = false;
}

// Only lifts a pause. The frame pass skips complete tweens, so one that has finished needs Restart
// or Goto to move again.
void Tween::Play() const {
    TweenEngine* e = TweenEngine::Current();
    if (TweenEngine::Data* d = e ? e->FindRoot(*this) : nullptr) d->playing = true;
}

void Tween::TogglePause() const {
    TweenEngine* e = TweenEngine::Current();
    if (TweenEngine::Data* d = e ? e->FindRoot(*this) : nullptr) d->playing = !d->playing;
}

void Tween::Restart() const {
    TweenEngine* e = TweenEngine::Current();
    TweenEngine::Data* d = e ? e->FindRoot(*this) : nullptr;
    if (!d) return;
    ++d->epoch;
    // Quietly writes the start value back. The captured start is kept, not read again. An
    // unstarted tween has nothing to rewind.
    if (d->started) e->AdvanceTo(*d, 0, false);
    if (d->killed) return;
    d->delayLeft = d->delay;
    // Needed for zero-length tweens, which AdvanceTo marks complete even at time 0.
    d->complete = false;
    d->playing = true;
}

void Tween::Goto(float seconds, bool andPlay) const {
    TweenEngine* e = TweenEngine::Current();
    TweenEngine::Data* d = e ? e->FindRoot(*this) : nullptr;
    if (!d) return;
    ++d->epoch;
    d->delayLeft = 0;
    // On a tween that has not run yet this also reads the start value, so a seek fixes it.
    e->AdvanceTo(*d, std::isfinite(seconds) ? seconds : 0.0, false);
    if (!d->killed) d->playing = andPlay;
}

bool Tween::IsActive() const {
    TweenEngine* e = TweenEngine::Current();
    TweenEngine::Data* d = e ? e->Find(*this) : nullptr;
    if (!d) return false;
    // A child lives as long as its outermost sequence, so that is the one whose links are tested.
    TweenEngine::Data* root = d;
    while (root->parent != kNone) root = &e->At(root->parent);
    if (!e->LinksAlive(*root)) {
        e->KillData(*root);  // its object is gone: it is over now, not at its next run
        return false;
    }
    return !d->killed;
}

bool Tween::IsPlaying() const {
    // A true answer guarantees an engine and a live handle, so the lines below use both unchecked.
    if (!IsActive()) return false;
    TweenEngine* e = TweenEngine::Current();
    TweenEngine::Data* d = e->Find(*this);
    TweenEngine::Data* root = d;
    while (root->parent != kNone) root = &e->At(root->parent);
    // Pausing affects roots only, so a child takes its playing state from the root but its
    // completion from itself.
    return root->playing && !root->complete && !d->complete;
}

bool Tween::IsComplete() const {
    TweenEngine* e = TweenEngine::Current();
    TweenEngine::Data* d = e ? e->Find(*this) : nullptr;
    return d && d->complete;
}

float Tween::Elapsed() const {
    TweenEngine* e = TweenEngine::Current();
    TweenEngine::Data* d = e ? e->Find(*this) : nullptr;
    return d ? static_cast<float>(d->elapsed) : 0.0f;
}

float Tween::Duration() const {
    TweenEngine* e = TweenEngine::Current();
    TweenEngine::Data* d = e ? e->Find(*this) : nullptr;
    return d ? static_cast<float>(d->duration) : 0.0f;
}

int Tween::CompletedLoops() const {
    TweenEngine* e = TweenEngine::Current();
    TweenEngine::Data* d = e ? e->Find(*this) : nullptr;
    return d ? StepsAt(*d, d->elapsed, d->complete) : 0;
}

Sequence Sequence::Append(Tween tween) const {
    if (TweenEngine* e = TweenEngine::Current())
        if (TweenEngine::Data* s = e->Find(*this)) e->Insert(*this, s->duration, tween);
    return *this;
}

// Insert also updates lastStart, so several Joins in a row all begin together.
Sequence Sequence::Join(Tween tween) const {
    if (TweenEngine* e = TweenEngine::Current())
        if (TweenEngine::Data* s = e->Find(*this)) e->Insert(*this, s->lastStart, tween);
    return *this;
}

Sequence Sequence::Insert(float atSeconds, Tween tween) const {
    if (TweenEngine* e = TweenEngine::Current()) e->Insert(*this, atSeconds, tween);
    return *this;
}

Sequence Sequence::AppendInterval(float seconds) const {
    if (TweenEngine* e = TweenEngine::Current())
        if (TweenEngine::Data* s = e->Find(*this); s && s->isSequence && !s->started && s->parent == kNone) {
            // The gap counts as the last addition: a Join after it starts at the beginning of the
            // gap, while Append starts after it.
            s->lastStart = s->duration;
            s->duration += std::isfinite(seconds) ? std::max(0.0f, seconds) : 0.0f;
        }
    return *this;
}

// Placed at the current end without adding length, so a following Append starts at the same time.
Sequence Sequence::AppendCallback(std::function<void()> callback) const {
    if (TweenEngine* e = TweenEngine::Current())
        if (TweenEngine::Data* s = e->Find(*this)) e->InsertCallback(*this, s->duration, std::move(callback));
    return *this;
}

Sequence Sequence::InsertCallback(float atSeconds, std::function<void()> callback) const {
    if (TweenEngine* e = TweenEngine::Current()) e->InsertCallback(*this, atSeconds, std::move(callback));
    return *this;
}

// ---------------------------------------------------------------------------------------------
// Factories

namespace {

struct MissingEngineWarning {
    bool logged = false;
};

bool NoEngine() {
    if (!TweenEngine::Current()) {
        // The flag is kept in the Context, so the warning appears once there instead of for every
        // tween requested.
        bool& logged = Context::Current().Get<MissingEngineWarning>().logged;
        if (!logged) Log::Warning("tween engine missing: no host is running, the tween is not made");
        logged = true;
        return true;
    }
    return false;
}

template <class T>
Tween MakeValue(std::function<T()> getter, std::function<void(T)> setter, T end, float duration, bool angles = false) {
    if (NoEngine()) return {};
    if (!getter || !setter) {
        Log::Warning("a tween needs a getter and a setter");
        return {};
    }
    auto track = std::make_unique<ValueTrack<T>>();
    track->get = std::move(getter);
    track->set = std::move(setter);
    track->given = end;
    track->angles = angles;
    return TweenEngine::Current()->Create(std::move(track), duration);
}

}  // namespace

Tween Tweens::To(std::function<float()> getter, std::function<void(float)> setter, float end, float duration) {
    return MakeValue<float>(std::move(getter), std::move(setter), end, duration);
}
Tween Tweens::To(std::function<Vector3()> getter, std::function<void(Vector3)> setter, Vector3 end, float duration) {
    return MakeValue<Vector3>(std::move(getter), std::move(setter), end, duration);
}
Tween Tweens::To(std::function<Color()> getter, std::function<void(Color)> setter, Color end, float duration) {
    return MakeValue<Color>(std::move(getter), std::move(setter), end, duration);
}
Tween Tweens::To(std::function<Quaternion()> getter, std::function<void(Quaternion)> setter, Quaternion end,
                 float duration) {
    // Normalised because the spherical blend expects unit quaternions.
    return MakeValue<Quaternion>(std::move(getter), std::move(setter), end.Normalized(), duration);
}
Tween Tweens::ToAngles(std::function<Vector3()> getter, std::function<void(Vector3)> setter, Vector3 endDegrees,
                       float duration) {
    return MakeValue<Vector3>(std::move(getter), std::move(setter), endDegrees, duration, true);
}

namespace {
// Shared by Punch and Shake, which differ only in the keys they build.
Tween MakeKeyframes(std::function<Vector3()> getter, std::function<void(Vector3)> setter,
                    std::vector<Vector3> keys, float duration) {
    if (NoEngine()) return {};
    if (!getter || !setter) {
        Log::Warning("a tween needs a getter and a setter");
        return {};
    }
    auto track = std::make_unique<KeyframeTrack>();
    track->get = std::move(getter);
    track->set = std::move(setter);
    track->keys = std::move(keys);
    // Swings run at even speed; an ease set later bends the whole shake.
    return TweenEngine::Current()->Create(std::move(track), duration).SetEase(Ease::Linear);
}
}  // namespace

Tween Tweens::Punch(std::function<Vector3()> getter, std::function<void(Vector3)> setter, Vector3 punch,
                    float duration, int vibrato, float elasticity) {
    return MakeKeyframes(std::move(getter), std::move(setter), PunchKeys(punch, vibrato, elasticity), duration);
}

Tween Tweens::Shake(std::function<Vector3()> getter, std::function<void(Vector3)> setter, Vector3 strength,
                    float duration, int vibrato, float randomness, bool fadeOut) {
    // Checked before the keys are built, so no random numbers are drawn for a tween that will not
    // exist.
    if (NoEngine()) return {};
    return MakeKeyframes(std::move(getter), std::move(setter),
                         ShakeKeys(strength, std::max(0.0f, duration), vibrato, randomness, fadeOut), duration);
}

Sequence Tweens::CreateSequence() {
    if (NoEngine()) return {};
    return TweenEngine::Current()->CreateSequence();
}

// A null target kills nothing; it does not mean "all", which is KillAll's job.
int Tweens::Kill(const Object* target, bool complete) {
    TweenEngine* e = TweenEngine::Current();
    return e && target ? e->KillMatching(target, false, complete) : 0;
}

int Tweens::KillAll(bool complete) {
    TweenEngine* e = TweenEngine::Current();
    return e ? e->KillMatching(nullptr, true, complete) : 0;
}

bool Tweens::IsTweening(const Object* target) {
    TweenEngine* e = TweenEngine::Current();
    if (!e || !target) return false;
    for (uint32_t index : e->roots_) {
        TweenEngine::Data* d = e->slots_[index].data.get();
        // Tweens still waiting out their delay count as playing. Ones whose object is gone are
        // passed over, not killed.
        if (!d || d->killed || d->parent != kNone || !d->playing || d->complete || !e->LinksAlive(*d)) continue;
        if (TweenEngine::Matches(*d, target)) return true;
    }
    return false;
}

int Tweens::ActiveCount() {
    TweenEngine* e = TweenEngine::Current();
    if (!e) return 0;
    int n = 0;
    for (uint32_t index : e->roots_) {
        TweenEngine::Data* d = e->slots_[index].data.get();
        // Counted one by one because roots_ can hold killed and adopted tweens until the next
        // frame pass. Paused and kept complete tweens are included.
        if (d && !d->killed && d->parent == kNone) ++n;
    }
    return n;
}

}  // namespace engine
