#include "engine/time/Timer.h"

#include <algorithm>
#include <exception>
#include <utility>
#include <vector>

#include "engine/core/Context.h"
#include "engine/core/Log.h"
#include "engine/time/Time.h"

namespace engine {

namespace {
struct Pending {
    uint64_t id;
    double due;  // on the clock the timer counts in
    std::function<void()> fn;
    bool unscaled = false;
    bool bound = false;  // has an owner, which must still be there
    Ref<const Object> owner;
};
struct TimerState {
    std::vector<Pending> pending;
    std::vector<Pending> due;  // reused each frame so a steady frame allocates nothing
    uint64_t nextId = 1;
};
TimerState& S() {
    return Context::Current().Get<TimerState>();
}
}  // namespace

TimerHandle Timer::After(float seconds, std::function<void()> fn) {
    return After(seconds, std::move(fn), false);
}

TimerHandle Timer::After(float seconds, std::function<void()> fn, bool unscaled) {
    TimerState& s = S();
    const uint64_t id = s.nextId++;
    const double now = unscaled ? Time::unscaledTime() : Time::time();
    s.pending.push_back({id, now + std::max(0.0f, seconds), std::move(fn), unscaled, false, {}});
    return TimerHandle{id};
}

TimerHandle Timer::After(const Object* owner, float seconds, std::function<void()> fn, bool unscaled) {
    const TimerHandle h = After(seconds, std::move(fn), unscaled);
    Pending& p = S().pending.back();
    p.bound = true;
    p.owner.Reset(owner);
    return h;
}

void Timer::Cancel(TimerHandle handle) {
    auto& p = S().pending;
    p.erase(std::remove_if(p.begin(), p.end(), [&](const Pending& t) { return t.id == handle.id; }), p.end());
}

size_t Timer::PendingCount() {
    return S().pending.size();
}

void Timer::RunDue() {
    TimerState& s = S();
    if (s.pending.empty()) return;
    const double now = Time::time(), realNow = Time::unscaledTime();
    s.due.clear();
    for (auto it = s.pending.begin(); it != s.pending.end();) {
        if (it->bound && !it->owner) {
            it = s.pending.erase(it);  // its owner is gone: nothing left to act on
        } else if (it->due <= (it->unscaled ? realNow : now)) {
            s.due.push_back(std::move(*it));
            it = s.pending.erase(it);
        } else {
            ++it;
        }
    }
    // Scaled and real deadlines are on different clocks: order each by how overdue it is.
    auto lateness = [&](const Pending& p) { return (p.unscaled ? realNow : now) - p.due; };
    std::stable_sort(s.due.begin(), s.due.end(),
                     [&](const Pending& a, const Pending& b) { return lateness(a) > lateness(b); });
    // A callback may start new timers (they wait for a later frame) or end the Host's world.
    std::vector<Pending> batch = std::move(s.due);
    for (Pending& t : batch) {
        if (t.bound && !t.owner) continue;  // an earlier callback destroyed it
        try {
            if (t.fn) t.fn();
        } catch (const std::exception& e) {
            Log::Error(std::string("timer callback failed: ") + e.what());
        } catch (...) {
            Log::Error("timer callback failed");
        }
    }
    batch.clear();
    S().due = std::move(batch);
}

}  // namespace engine
