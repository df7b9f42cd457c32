#pragma once
// Counting replacements of the global allocation functions (malloc underneath, as the
// default), so a benchmark can report the heap allocations of what it measures. Include it in
// exactly one file of a benchmark program.
//
// Where they come from: with BENCH_ALLOC_TRACE=1 in the environment, every allocation counted
// inside a CountedFrame writes its call stack to stderr; tools/bench/alloc_sites.py groups them
// by site (`gun_bench 2>trace.txt; tools/bench/alloc_sites.py build/tools/bench/gun_bench trace.txt`).
#include <execinfo.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace bench {
/// Heap allocations made by the program so far.
inline std::atomic<long> g_Allocations{0};

namespace detail {
inline bool g_Tracing = false;
inline thread_local bool g_InTrace = false;
inline const bool g_TraceWanted = [] {
    const char* v = std::getenv("BENCH_ALLOC_TRACE");
    if (!v || *v == '0') return false;
    void* warm[1];
    backtrace(warm, 1);  // its first call loads the unwinder, which allocates
    return true;
}();

inline void Trace() {
    if (!g_Tracing || g_InTrace) return;
    g_InTrace = true;
    void* frames[24];
    const int n = backtrace(frames, 24);
    [[maybe_unused]] const ssize_t written = ::write(2, "@@\n", 3);
    backtrace_symbols_fd(frames, n, 2);  // writes without allocating
    g_InTrace = false;
}
}  // namespace detail

/// Runs `frame` and returns the heap allocations it made (traced when BENCH_ALLOC_TRACE is set
/// and `traced`: warm-up frames pass false).
template <class Frame>
long CountedFrame(Frame&& frame, bool traced = true) {
    const long before = g_Allocations.load();
    detail::g_Tracing = traced && detail::g_TraceWanted;
    frame();
    detail::g_Tracing = false;
    return g_Allocations.load() - before;
}
}  // namespace bench

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    ++bench::g_Allocations;
    bench::detail::Trace();
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop
