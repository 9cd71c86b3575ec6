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
    double due;
    std::function<void()> fn;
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
    TimerState& s = S();
    const uint64_t id = s.nextId++;
    s.pending.push_back({id, Time::time() + std::max(0.0f, seconds), std::move(fn)});
    return TimerHandle{id};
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
    const double now = Time::time();
    s.due.clear();
    for (auto it = s.pending.begin(); it != s.pending.end();) {
        if (it->due <= now) {
            s.due.push_back(std::move(*it));
            it = s.pending.erase(it);
        } else {
            ++it;
        }
    }
    std::stable_sort(s.due.begin(), s.due.end(),
                     [](const Pending& a, const Pending& b) { return a.due < b.due; });
    // A callback may start new timers (they wait for a later frame) or end the Host's world.
    std::vector<Pending> batch = std::move(s.due);
    for (Pending& t : batch) {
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
