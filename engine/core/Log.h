#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace engine {

enum class LogKind { Info, Warning, Error, Exception };

/// Name of a log kind as the log-message notification reports it: "info", "warning", "error", "exception".
std::string_view LogKindName(LogKind kind);

/// The engine log: every line goes to stderr, to the log file when one is open, and to the
/// log-message listeners (message, stack trace or empty, kind). Listeners get every line, in
/// order, one line at a time: a line written while they run (by a listener itself, or by
/// another thread) reaches them right after the current one.
class Log {
public:
    using Listener = std::function<void(const std::string& message, const std::string& stackTrace, LogKind kind)>;
    using ListenerId = std::uint64_t;

    static void Info(std::string_view message);
    static void Warning(std::string_view message);
    static void Error(std::string_view message);
    static void Exception(std::string_view message, std::string_view stackTrace = {});
    static void Write(LogKind kind, std::string_view message, std::string_view stackTrace = {});

    static ListenerId AddListener(Listener listener);
    static void RemoveListener(ListenerId id);

    /// Opens (truncates) the log file; an empty path closes it.
    static bool OpenFile(const std::string& path);
    /// Lines of a kind below this are not written to stderr (file and listeners still get them).
    static void SetConsoleLevel(LogKind minimum);
    static void SetConsoleEnabled(bool enabled);

    /// Counts of lines written since start (or the last reset), for checks such as
    /// "did this content load cleanly".
    static std::uint64_t ErrorCount();
    static std::uint64_t WarningCount();
    static void ResetCounts();
};

}  // namespace engine
