// Tweens: values moved over time by an ease, alone or in sequences.
//
// A tween reads its start value through a getter the first time it runs (after its delay)
// and writes every frame through a setter, in the host's tween phase (after routines, before
// animators and LateUpdate). Scaled tweens follow Time::deltaTime (they stand still while the
// time scale is 0); SetUpdate(true) makes a tween follow real time. A new tween plays at once;
// a root tween is killed when it completes unless SetAutoKill(false).
//
// Handles: Tween and Sequence are small copyable ids (slot and generation). They stay safe to
// keep and call after the tween is gone: every call on a dead handle does nothing and the
// queries answer false / 0. A tween bound to an object (its target, set by the transform
// shortcuts or SetTarget, and its link, SetLink) is killed, without callbacks, the moment it
// would next run (or IsActive / IsPlaying is asked) after that object is destroyed; it never calls its
// getter, setter or callbacks on a dead object. Tweens::Kill(object) kills all tweens whose
// target or link is that object (or, for a scene object, one of its components). A frame
// that crosses more than 1000 loops of one tween skips the extra loops.
//
// Sequences own the tweens put into them: such a tween runs only on its sequence's timeline,
// and calls that control it on its own (Kill, Pause, Goto, ...) are ignored. Tweens are put
// into a sequence before the sequence first runs and before they run themselves.
//
// Callbacks run on the main thread inside the tween phase (or inside Kill(true)/Complete);
// an exception from one is logged and the tween goes on. Goto and Restart never run
// callbacks. Without a host (no tween engine) the factories answer null handles.
#pragma once

#include <cstdint>
#include <functional>

#include "engine/core/Math.h"
#include "engine/tween/Ease.h"

namespace engine {

class Object;

enum class LoopType : int {
    Restart = 0,      // each loop starts again from the start value
    Yoyo = 1,         // every other loop runs backward (the ease mirrored in time)
    Incremental = 2,  // each loop goes on from where the last ended (sequences: as Restart)
};

class Tween {
public:
    Tween() = default;

    // Settings: call before the tween first runs (loops and ease may change later too).
    Tween SetEase(Ease ease) const;
    Tween SetLoops(int loops, LoopType type = LoopType::Restart) const;  // -1: forever; 0 as 1
    Tween SetDelay(float seconds) const;    // once, before the first loop
    Tween SetUpdate(bool unscaled) const;   // true: real time, also while the time scale is 0
    Tween SetRelative(bool relative = true) const;  // the end value is added to the start value
    // The end value given becomes the start value, set at once; the tween ends at the value
    // the getter answers now. Call SetRelative first for a relative start.
    Tween From() const;
    Tween SetAutoKill(bool autoKill) const; // false: kept (complete) for Restart / Goto
    Tween SetTarget(Object* target) const;  // identity for Tweens::Kill; dies with it
    Tween SetLink(Object* object) const;    // dies with it
    Tween OnComplete(std::function<void()> callback) const;
    Tween OnStepComplete(std::function<void()> callback) const;  // at the end of every loop
    Tween OnUpdate(std::function<void()> callback) const;        // after every frame's advance

    // Control.
    void Kill(bool complete = false) const;  // complete: jump to the end and run OnComplete first
    void Complete() const;                   // jump to the end with callbacks (then auto-kill)
    void Pause() const;
    void Play() const;
    void TogglePause() const;
    void Restart() const;                    // back to the start (delay again), playing
    // To `seconds` of its own timeline (loops included, delay skipped), without callbacks;
    // paused unless andPlay. A seek to the end leaves it complete and alive.
    void Goto(float seconds, bool andPlay = false) const;

    // Queries (false / 0 for a dead handle).
    bool IsActive() const;    // not killed (also true while paused or complete)
    bool IsPlaying() const;   // active, playing and not complete
    bool IsComplete() const;
    float Elapsed() const;    // seconds of its own timeline, delay excluded, loops included
    float Duration() const;   // one loop, delay excluded
    int CompletedLoops() const;

    bool Valid() const { return generation_ != 0; }  // handle set (the tween may be gone)
    explicit operator bool() const { return IsActive(); }
    friend bool operator==(const Tween& a, const Tween& b) {
        return a.index_ == b.index_ && a.generation_ == b.generation_;
    }

protected:
    friend class TweenEngine;
    Tween(uint32_t index, uint32_t generation) : index_(index), generation_(generation) {}
    uint32_t index_ = 0;
    uint32_t generation_ = 0;
};

class Sequence : public Tween {
public:
    Sequence() = default;
    Sequence Append(Tween tween) const;              // after everything so far
    Sequence Join(Tween tween) const;                // at the start of the last one added
    Sequence Insert(float atSeconds, Tween tween) const;
    Sequence AppendInterval(float seconds) const;
    Sequence AppendCallback(std::function<void()> callback) const;
    Sequence InsertCallback(float atSeconds, std::function<void()> callback) const;

private:
    friend class TweenEngine;
    Sequence(uint32_t index, uint32_t generation) : Tween(index, generation) {}
};

// Factories and the whole-engine calls. The getters and setters are called only while the
// tween's target and link are alive; they must not be called after the target dies, so a
// shortcut binds its target with SetTarget and keeps it through a Ref.
class Tweens {
public:
    static Tween To(std::function<float()> getter, std::function<void(float)> setter, float end, float duration);
    static Tween To(std::function<Vector3()> getter, std::function<void(Vector3)> setter, Vector3 end,
                    float duration);
    static Tween To(std::function<Color()> getter, std::function<void(Color)> setter, Color end, float duration);
    // Spherical, the short way round.
    static Tween To(std::function<Quaternion()> getter, std::function<void(Quaternion)> setter, Quaternion end,
                    float duration);
    // Euler angles in degrees, each axis the short way round (through at most 180 degrees).
    static Tween ToAngles(std::function<Vector3()> getter, std::function<void(Vector3)> setter, Vector3 endDegrees,
                          float duration);
    // Out to start + punch and back, `vibrato` swings that shrink to nothing; `elasticity`
    // (0..1) is how far each swing goes past the start on the way back. Ends on the start value.
    static Tween Punch(std::function<Vector3()> getter, std::function<void(Vector3)> setter, Vector3 punch,
                       float duration, int vibrato = 10, float elasticity = 1);
    // Random offsets of up to `strength` per axis, `vibrato` per second, each turned by up to
    // `randomness` degrees from the last; fading to nothing when fadeOut. Ends on the start value.
    static Tween Shake(std::function<Vector3()> getter, std::function<void(Vector3)> setter, Vector3 strength,
                       float duration, int vibrato = 10, float randomness = 90, bool fadeOut = true);

    static Sequence CreateSequence();

    // Kills every tween whose target or link is `target` (or a component of it). Returns how many.
    static int Kill(const Object* target, bool complete = false);
    static int KillAll(bool complete = false);
    static bool IsTweening(const Object* target);  // an active, playing tween of it (as Kill matches)
    static int ActiveCount();                      // active root tweens and sequences
};

}  // namespace engine
