// One-shot timers: a delay in seconds of game time (or of real time, which runs on while the
// game is paused), then a callback on the main thread, run with the frame's delayed calls. A
// plain timer is bound to no object: it fires even after whatever started it is gone, so its
// callback must hold handles (Ref) and check them. A timer given an owner is dropped unfired
// once the owner is destroyed. The timers live in the Host's context; a Host that ends drops
// the ones still pending.
#pragma once

#include <cstdint>
#include <functional>

#include "engine/core/Ref.h"

namespace engine {

struct TimerHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
};

class Timer {
public:
    // Calls `fn` once `seconds` of scaled time have passed (at the next frame for 0 or less).
    static TimerHandle After(float seconds, std::function<void()> fn);
    // `unscaled`: counted in real time.
    static TimerHandle After(float seconds, std::function<void()> fn, bool unscaled);
    // Bound to `owner`: never called once the owner is gone.
    static TimerHandle After(const Object* owner, float seconds, std::function<void()> fn,
                             bool unscaled = false);
    static void Cancel(TimerHandle handle);
    static size_t PendingCount();
    // Host side: runs every timer that is due, in the order they fall due.
    static void RunDue();
};

}  // namespace engine
