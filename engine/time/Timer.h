// One-shot timers: a delay in seconds of game time, then a callback on the main thread, run
// with the frame's delayed calls. A timer is bound to no object: it fires even after whatever
// started it is gone, so a callback must hold handles (Ref) and check them. The timers live in
// the Host's context; a Host that ends drops the ones still pending.
#pragma once

#include <cstdint>
#include <functional>

namespace engine {

struct TimerHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
};

class Timer {
public:
    // Calls `fn` once `seconds` of scaled time have passed (at the next frame for 0 or less).
    static TimerHandle After(float seconds, std::function<void()> fn);
    static void Cancel(TimerHandle handle);
    static size_t PendingCount();
    // Host side: runs every timer that is due, in the order they fall due.
    static void RunDue();
};

}  // namespace engine
