// Routines: resumable work written as C++20 coroutines and owned by a component.
//
//   engine::Routine Blink() {
//       co_await engine::WaitForSecondsRealtime{0.5f};   // pause-proof
//       co_await engine::NextFrame{};
//       co_await Other();                                 // runs Other to its end first
//   }
//   StartRoutine(Blink());
//
// A routine runs at once until its first wait, then the frame loop resumes it: next-frame,
// scaled-time, real-time and condition waits after the delayed calls of each frame; fixed-step
// waits after each physics step; end-of-frame waits after rendering. Scaled waits never end
// while the time scale is 0. A routine ends when its body returns, when it is stopped, or when
// its owner's object is deactivated or destroyed; stopping never destroys a frame that is
// running, it is destroyed once it suspends.
#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace engine {

enum class WaitKind : uint8_t { None, NextFrame, Seconds, Realtime, EndOfFrame, FixedStep, Until, While };

struct RoutineWait {
    WaitKind kind = WaitKind::None;
    double until = 0;                 // target time for Seconds / Realtime
    uint64_t frame = 0;               // frame on which a NextFrame wait was set
    std::function<bool()> predicate;  // Until / While
};

class Routine {
public:
    struct promise_type {
        RoutineWait wait;
        std::coroutine_handle<promise_type> child;   // nested routine being awaited
        std::coroutine_handle<promise_type> parent;  // routine awaiting this one
        std::exception_ptr error;

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept {
                auto parent = h.promise().parent;
                if (parent) {
                    parent.promise().child = nullptr;
                    return parent;  // the awaiting routine continues at once
                }
                return std::noop_coroutine();
            }
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, nullptr)) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            Reset();
            handle_ = std::exchange(o.handle_, nullptr);
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    Handle Release() { return std::exchange(handle_, nullptr); }
    bool Valid() const { return static_cast<bool>(handle_); }

    // `co_await Sub()` inside a routine: Sub runs at once and the caller resumes when it ends.
    struct Awaiter {
        Handle child;
        bool await_ready() noexcept { return !child || child.done(); }
        std::coroutine_handle<> await_suspend(Handle parent) noexcept {
            parent.promise().child = child;
            child.promise().parent = parent;
            return child;
        }
        void await_resume() {
            // A failure inside the nested routine ends the caller too.
            if (child && child.promise().error) std::rethrow_exception(child.promise().error);
        }
    };
    Awaiter operator co_await() & { return Awaiter{handle_}; }
    Awaiter operator co_await() && { return Awaiter{handle_}; }

private:
    void Reset() {
        if (handle_) handle_.destroy();
        handle_ = nullptr;
    }
    Handle handle_;
};

namespace detail {
// Sets the wait of the suspending routine; filled in by the scheduler's clock.
void SetWait(Routine::Handle h, RoutineWait wait);
}  // namespace detail

struct NextFrame {
    bool await_ready() noexcept { return false; }
    void await_suspend(Routine::Handle h) { detail::SetWait(h, {WaitKind::NextFrame, 0, 0, {}}); }
    void await_resume() noexcept {}
};
struct WaitForSeconds {
    float seconds;
    bool await_ready() noexcept { return false; }
    void await_suspend(Routine::Handle h) { detail::SetWait(h, {WaitKind::Seconds, seconds, 0, {}}); }
    void await_resume() noexcept {}
};
struct WaitForSecondsRealtime {
    float seconds;
    bool await_ready() noexcept { return false; }
    void await_suspend(Routine::Handle h) { detail::SetWait(h, {WaitKind::Realtime, seconds, 0, {}}); }
    void await_resume() noexcept {}
};
struct WaitForEndOfFrame {
    bool await_ready() noexcept { return false; }
    void await_suspend(Routine::Handle h) { detail::SetWait(h, {WaitKind::EndOfFrame, 0, 0, {}}); }
    void await_resume() noexcept {}
};
struct WaitForFixedUpdate {
    bool await_ready() noexcept { return false; }
    void await_suspend(Routine::Handle h) { detail::SetWait(h, {WaitKind::FixedStep, 0, 0, {}}); }
    void await_resume() noexcept {}
};
struct WaitUntil {
    std::function<bool()> predicate;
    bool await_ready() noexcept { return false; }  // checked from the next frame on
    void await_suspend(Routine::Handle h) { detail::SetWait(h, {WaitKind::Until, 0, 0, std::move(predicate)}); }
    void await_resume() noexcept {}
};
struct WaitWhile {
    std::function<bool()> predicate;
    bool await_ready() noexcept { return false; }
    void await_suspend(Routine::Handle h) { detail::SetWait(h, {WaitKind::While, 0, 0, std::move(predicate)}); }
    void await_resume() noexcept {}
};

// Names a started routine so that it can be stopped; 0 is no routine.
struct RoutineHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
};

}  // namespace engine
