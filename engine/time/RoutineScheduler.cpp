/*
 * Keeps started routines in a list and resumes the innermost coroutine of each once its wait is
 * over. Start runs a routine to its first suspension, SetWait records there what it waits for, and
 * each phase walk tests that record. Finishing destroys the coroutine and marks its entry, but the
 * entry leaves the list in Compact, which runs only at depth 0, so the indexes and references of a
 * walk in progress stay good.
 */
#include "engine/time/RoutineScheduler.h"

#include <algorithm>
#include <exception>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/time/Time.h"

namespace engine {

namespace detail {
void SetWait(Routine::Handle h, RoutineWait wait) {
    wait.frame = Time::frameCount();
    // The wait arrives holding a length and is stored holding a deadline: 0.5 s asked for at
    // scaled time 2.0 becomes 2.5.
    if (wait.kind == WaitKind::Seconds) wait.until += Time::time();
    if (wait.kind == WaitKind::Realtime) wait.until += Time::unscaledTime();
    h.promise().wait = std::move(wait);
}
}  // namespace detail

namespace {
// A routine awaiting another is parked at that co_await, so the one to test and resume is the
// deepest child. FinalAwaiter clears the link when the child ends.
Routine::Handle Leaf(Routine::Handle h) {
    while (h.promise().child) h = h.promise().child;
    return h;
}
}  // namespace

RoutineScheduler::~RoutineScheduler() { Clear(); }

RoutineHandle RoutineScheduler::Start(Routine routine, Component* owner) {
    if (!routine.Valid()) return {};
    auto entry = std::make_unique<Entry>();
    entry->id = nextId_++;
    entry->root = routine.Release();
    entry->owner = owner;
    // The entry is on the heap, so this reference holds even if the routine starts others and the
    // list grows.
    Entry& e = *entry;
    entries_.push_back(std::move(entry));
    RoutineHandle handle{e.id};
    Resume(e);
    return handle;
}

void RoutineScheduler::Stop(RoutineHandle handle) {
    for (auto& e : entries_)
        if (e->id == handle.id && !e->finished) {
            e->stopped = true;
            if (!e->running) Finish(*e);
        }
}

void RoutineScheduler::StopOwnedBy(const Component* owner) {
    for (auto& e : entries_)
        if (!e->finished && e->owner.Refers(owner)) {
            e->stopped = true;
            if (!e->running) Finish(*e);
        }
}

void RoutineScheduler::Clear() {
    for (auto& e : entries_)
        if (!e->finished) {
            e->stopped = true;
            if (!e->running) Finish(*e);
        }
    if (depth_ == 0) Compact();
}

size_t RoutineScheduler::RunningCount() const {
    return static_cast<size_t>(std::count_if(entries_.begin(), entries_.end(), [](auto& e) { return !e->finished; }));
}

void RoutineScheduler::RunFrame() { RunPhase(Phase::Frame); }
void RoutineScheduler::RunFixedStep() { RunPhase(Phase::Fixed); }
void RoutineScheduler::RunEndOfFrame() { RunPhase(Phase::EndOfFrame); }

bool RoutineScheduler::Ready(const RoutineWait& w, Phase phase) const {
    // Frame-phase waits set during this frame are checked from the next frame on.
    const bool laterFrame = w.frame < Time::frameCount();
    switch (w.kind) {
        case WaitKind::None: return false;
        case WaitKind::NextFrame: return phase == Phase::Frame && laterFrame;
        case WaitKind::Seconds: return phase == Phase::Frame && laterFrame && Time::time() >= w.until;
        case WaitKind::Realtime: return phase == Phase::Frame && laterFrame && Time::unscaledTime() >= w.until;
        // An empty predicate never ends an Until wait, yet it ends a While wait on the next frame.
        case WaitKind::Until: return phase == Phase::Frame && laterFrame && w.predicate && w.predicate();
        case WaitKind::While: return phase == Phase::Frame && laterFrame && !(w.predicate && w.predicate());
        // No frame test: a wait set earlier in the frame ends in that same frame, and one set
        // during this walk is not reached again until the next walk.
        case WaitKind::EndOfFrame: return phase == Phase::EndOfFrame;
        case WaitKind::FixedStep: return phase == Phase::Fixed;
    }
    return false;
}

void RoutineScheduler::RunPhase(Phase phase) {
    ++depth_;
    const size_t n = entries_.size();  // routines started during this walk wait for the next one
    for (size_t i = 0; i < n; ++i) {
        Entry& e = *entries_[i];
        if (e.finished || e.running) continue;
        if (!e.owner) {
            e.stopped = true;
            Finish(e);
            continue;
        }
        if (Ready(Leaf(e.root).promise().wait, phase)) Resume(e);
    }
    --depth_;
    if (depth_ == 0 && dirty_) Compact();
}

void RoutineScheduler::Resume(Entry& e) {
    Routine::Handle leaf = Leaf(e.root);
    // Cleared before resuming, because the body stores its next wait as it suspends and clearing
    // afterwards would wipe that out.
    leaf.promise().wait = {};
    e.running = true;
    ++depth_;
    leaf.resume();
    --depth_;
    e.running = false;
    // A nested failure is rethrown into the awaiting routine, so one that nobody catches ends up
    // in the root's promise.
    if (e.root.done()) {
        if (auto error = e.root.promise().error) {
            try {
                std::rethrow_exception(error);
            } catch (const std::exception& ex) {
                Log::Error(std::string("routine failed: ") + ex.what(), e.owner.Get());
            } catch (...) {
                Log::Error("routine failed", e.owner.Get());
            }
        }
        Finish(e);
    } else if (e.stopped) {
        Finish(e);
    }
}

void RoutineScheduler::Finish(Entry& e) {
    if (e.finished) return;
    e.finished = true;
    // A nested routine awaited as a temporary lives in its caller's frame, so destroying the root
    // takes it along.
    if (e.root) e.root.destroy();
    e.root = nullptr;
    dirty_ = true;
}

void RoutineScheduler::Compact() {
    std::erase_if(entries_, [](const std::unique_ptr<Entry>& e) { return e->finished; });
    dirty_ = false;
}

}  // namespace engine
