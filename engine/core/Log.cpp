/*
 * Writes log lines to stderr and an optional file, then hands them to listeners. One shared
 * LogState holds the outputs, the counters and a queue of lines. Write counts and prints under the
 * lock, then queues the line; a thread that finds no delivery running drains the queue, releasing
 * the lock while listeners run. Callers arriving meanwhile leave their line and return, so a line
 * may reach listeners on another thread than the one that wrote it.
 */
#include "engine/core/Log.h"

#include <cstdio>
#include <deque>
#include <mutex>
#include <vector>

namespace engine {

namespace {
// Owns its text: the views given to Write may be gone by the time a queued line is delivered.
struct PendingLine {
    LogKind kind;
    std::string message;
    std::string stackTrace;
};
struct LogState {
    std::mutex mutex;  // the log is the one engine service a worker thread may touch
    std::FILE* file = nullptr;
    LogKind consoleLevel = LogKind::Info;
    bool console = true;
    std::vector<std::pair<Log::ListenerId, Log::Listener>> listeners;
    Log::ListenerId nextId = 1;
    std::uint64_t errors = 0, warnings = 0;
    // Lines waiting for the listeners. One thread delivers at a time, in order; a line written
    // meanwhile (by a listener, or by another thread) joins the queue and is delivered after
    // the current one, so listeners never recurse and never miss a line.
    std::deque<PendingLine> pending;
    bool dispatching = false;
};
LogState& State() {
    static LogState s;
    return s;
}
const char* Prefix(LogKind k) {
    switch (k) {
        case LogKind::Info: return "";
        case LogKind::Warning: return "warning: ";
        case LogKind::Error: return "error: ";
        case LogKind::Exception: return "exception: ";
    }
    return "";
}
/// Written whole: printf's %s would stop at a NUL inside the message.
void WriteLine(std::FILE* out, const char* prefix, std::string_view message, std::string_view stackTrace) {
    std::fputs(prefix, out);
    std::fwrite(message.data(), 1, message.size(), out);
    std::fputc('\n', out);
    if (stackTrace.empty()) return;
    std::fwrite(stackTrace.data(), 1, stackTrace.size(), out);
    std::fputc('\n', out);
}
}  // namespace

std::string_view LogKindName(LogKind kind) {
    switch (kind) {
        case LogKind::Info: return "info";
        case LogKind::Warning: return "warning";
        case LogKind::Error: return "error";
        case LogKind::Exception: return "exception";
    }
    return "info";
}

void Log::Info(std::string_view m) { Write(LogKind::Info, m); }
void Log::Warning(std::string_view m) { Write(LogKind::Warning, m); }
void Log::Error(std::string_view m) { Write(LogKind::Error, m); }
void Log::Exception(std::string_view m, std::string_view trace) { Write(LogKind::Exception, m, trace); }

void Log::Write(LogKind kind, std::string_view message, std::string_view stackTrace) {
    auto& s = State();
    std::unique_lock lock(s.mutex);
    if (kind == LogKind::Warning) ++s.warnings;
    if (kind == LogKind::Error || kind == LogKind::Exception) ++s.errors;
    // Relies on the order of LogKind: with the level at Warning, Info is dropped and the other
    // three pass. The counters above ignore this filter.
    if (s.console && kind >= s.consoleLevel) WriteLine(stderr, Prefix(kind), message, stackTrace);
    if (s.file) {
        WriteLine(s.file, Prefix(kind), message, stackTrace);
        std::fflush(s.file);
    }
    if (s.listeners.empty() && !s.dispatching) return;
    s.pending.push_back({kind, std::string(message), std::string(stackTrace)});
    if (s.dispatching) return;  // the thread delivering now takes this line too
    s.dispatching = true;
    while (!s.pending.empty()) {
        PendingLine line = std::move(s.pending.front());
        s.pending.pop_front();
        // A copy, so listeners may add or remove listeners while it is walked. Such a change
        // counts from the next line on; a listener just removed can still receive this one.
        const auto listeners = s.listeners;
        // The mutex is not recursive: a listener that logs would deadlock if it were still held.
        lock.unlock();
        for (auto& [id, fn] : listeners) {
            // An exception escaping here would leave `dispatching` set, and later lines would
            // queue up with no one to deliver them.
            try {
                fn(line.message, line.stackTrace, line.kind);
            } catch (...) {
                // Straight to stderr: if this went through Write, a listener that throws on every
                // line would feed the queue without end.
                std::fprintf(stderr, "a log listener threw; the line reached the others\n");
            }
        }
        lock.lock();
    }
    // Cleared under the same lock that saw the queue empty, so no line can slip in between and be
    // stranded.
    s.dispatching = false;
}

Log::ListenerId Log::AddListener(Listener listener) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    const ListenerId id = s.nextId++;
    s.listeners.emplace_back(id, std::move(listener));
    return id;
}

void Log::RemoveListener(ListenerId id) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    std::erase_if(s.listeners, [id](auto& p) { return p.first == id; });
}

bool Log::OpenFile(const std::string& path) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    // The old file is closed first, so a failed open leaves the log without a file.
    if (s.file) std::fclose(s.file);
    s.file = nullptr;
    if (path.empty()) return true;
    s.file = std::fopen(path.c_str(), "w");
    return s.file != nullptr;
}

void Log::SetConsoleLevel(LogKind minimum) {
    std::lock_guard lock(State().mutex);
    State().consoleLevel = minimum;
}
void Log::SetConsoleEnabled(bool enabled) {
    std::lock_guard lock(State().mutex);
    State().console = enabled;
}
std::uint64_t Log::ErrorCount() { return State().errors; }
std::uint64_t Log::WarningCount() { return State().warnings; }
void Log::ResetCounts() {
    std::lock_guard lock(State().mutex);
    State().errors = State().warnings = 0;
}

}  // namespace engine
