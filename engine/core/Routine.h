#pragma once
// Routines: behaviour that spans frames, written as C++20 coroutines.
//
//     Routine Door::Open() {
//         co_await Wait::Seconds(0.5f);
//         auto fade = FadeIn();          // a nested routine: runs now, this one resumes when it ends
//         co_await fade;
//         ...
//     }
//     StartRoutine(Open());
//
// Keep each co_await a plain statement on a named or freshly made awaitable; do not write
// coroutines as capturing lambdas (the closure dies before the routine does).
#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <utility>

namespace engine {

class RoutineScheduler;
struct RoutineTask;

class [[nodiscard]] Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : m_Handle(h) {}
    Routine(Routine&& o) noexcept : m_Handle(std::exchange(o.m_Handle, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            Reset();
            m_Handle = std::exchange(o.m_Handle, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    bool IsValid() const { return static_cast<bool>(m_Handle); }
    bool IsDone() const { return !m_Handle || m_Handle.done(); }
    Handle GetHandle() const { return m_Handle; }
    void Reset() {
        if (m_Handle) m_Handle.destroy();
        m_Handle = {};
    }

    // Passing control along a nesting chain (into a child, back to its parent when it ends) goes
    // through the scheduler, which resumes the chain's next coroutine in a loop rather than one
    // coroutine transferring straight into the other: the stack stays flat however many nested
    // routines end in a row, and WebAssembly needs no tail calls for it.
    struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
        void await_suspend(Handle h) noexcept;
        void await_resume() noexcept {}
    };

    struct promise_type {
        RoutineTask* task = nullptr;
        std::coroutine_handle<> continuation;  // the routine awaiting this one, if nested
        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept;
        // Frames come from free lists by size kept per thread: effects and feedbacks start
        // routines many times a second, and a frame from the heap each time adds up.
        static void* operator new(std::size_t size);
        static void operator delete(void* frame, std::size_t size) noexcept;
    };

    /// Awaiting a routine runs it now (nested); the awaiting routine resumes as soon as it ends.
    struct NestedAwaiter;
    NestedAwaiter operator co_await() &&;
    NestedAwaiter operator co_await() &;

private:
    Handle m_Handle;
};

struct Routine::NestedAwaiter {
    Routine child;
    bool await_ready() const noexcept { return child.IsDone(); }
    void await_suspend(Handle parent) noexcept;
    void await_resume() noexcept { child.Reset(); }
};
inline Routine::NestedAwaiter Routine::operator co_await() && { return NestedAwaiter{std::move(*this)}; }
inline Routine::NestedAwaiter Routine::operator co_await() & { return NestedAwaiter{std::move(*this)}; }

/// A weak reference to a started routine: stop it, ask whether it still runs, or wait for it.
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::uint64_t id) : m_Id(id) {}
    bool IsRunning() const;
    std::uint64_t GetId() const { return m_Id; }
    explicit operator bool() const { return m_Id != 0; }
    friend bool operator==(const RoutineHandle&, const RoutineHandle&) = default;

    struct Awaiter {
        std::uint64_t target;
        bool await_ready() const noexcept;
        void await_suspend(Routine::Handle h) noexcept;
        void await_resume() noexcept {}
    };
    Awaiter operator co_await() const { return Awaiter{m_Id}; }

private:
    std::uint64_t m_Id = 0;
};

enum class WaitKind : std::uint8_t { None, NextFrame, EndOfFrame, FixedStep, Seconds, SecondsRealtime, Routine };

/// What a routine can wait for.
struct Wait {
    struct Awaiter {
        WaitKind kind;
        double seconds = 0;
        bool await_ready() const noexcept { return false; }
        void await_suspend(Routine::Handle h) noexcept;
        void await_resume() noexcept {}
    };
    /// Resumes after the every-frame hooks of the next frame.
    static Awaiter NextFrame() { return {WaitKind::NextFrame}; }
    /// Resumes after rendering, at the end of this frame (of the next one when already there).
    static Awaiter EndOfFrame() { return {WaitKind::EndOfFrame}; }
    /// Resumes after the next physics step and its callbacks.
    static Awaiter FixedStep() { return {WaitKind::FixedStep}; }
    /// Resumes on the first frame on which `s` seconds of scaled time have passed (never this frame).
    static Awaiter Seconds(double s) { return {WaitKind::Seconds, s}; }
    /// As Seconds, on unscaled time.
    static Awaiter SecondsRealtime(double s) { return {WaitKind::SecondsRealtime, s}; }
};

}  // namespace engine
