#pragma once
// Checked errors: broken preconditions of engine and game code (a pointer that must be set, a
// call made out of order, an event name nobody declared). Bad *input* (content files, saves,
// remote texts, fingers) is not a broken precondition: it gets a one-line message naming file,
// object and field, and a safe path, without a check.
//
//     if (!RS_CHECK(templ.IsSet(), "Spawn needs a template")) return nullptr;
//
// RS_CHECK yields true when the condition holds. When it does not, the failure is reported
// (message, condition, file and line) and what happens next depends on where we run:
// - Debug builds (no NDEBUG): the error line is logged and the program stops (abort), so a
//   debugger lands on the broken call.
// - Tests: the test kit installs a handler that logs the line as an error and returns; the
//   test fails on that error unless it declared it (testkit::ExpectError), and the rest of the
//   suite runs on.
// - Release builds: the error line is logged and RS_CHECK yields false; the caller takes its
//   safe path (returns null, skips the step).
// RS_SOFT_CHECK behaves the same, except that a release build logs a warning instead of an
// error: for mistakes the game survives unharmed, such as raising an undeclared event.
//
// The message is only built when the check fails, so it may concatenate freely.
#include <string>
#include <string_view>

namespace engine {

struct CheckFailure {
    const char* file = "";
    int line = 0;
    const char* condition = "";
    std::string message;
    /// A soft check (a warning in release builds).
    bool soft = false;
    /// Nothing sensible can follow (World::Current() without a world): after the handler
    /// returns the program stops, so a handler that must survive it (the test kit) throws.
    bool fatal = false;
    /// "check failed: <message> [<condition> at <file>:<line>]".
    std::string ToString() const;
};

/// Decides what a failed check does. The default stops Debug builds and logs in release.
using CheckHandler = void (*)(const CheckFailure& failure);
/// Installs a handler (null restores the default); returns the previous one.
CheckHandler SetCheckHandler(CheckHandler handler);
/// The handler used when none is installed.
void DefaultCheckHandler(const CheckFailure& failure);

/// Reports a failed check through the current handler; returns false for `if (!RS_CHECK(...))`.
bool ReportCheckFailure(const char* file, int line, const char* condition, std::string message, bool soft);
/// As above for a failure nothing can follow; never returns.
[[noreturn]] void ReportFatalCheckFailure(const char* file, int line, const char* condition, std::string message);

}  // namespace engine

#define RS_CHECK(condition, message) \
    (static_cast<bool>(condition) ? true : ::engine::ReportCheckFailure(__FILE__, __LINE__, #condition, (message), false))

#define RS_SOFT_CHECK(condition, message) \
    (static_cast<bool>(condition) ? true : ::engine::ReportCheckFailure(__FILE__, __LINE__, #condition, (message), true))

/// A check that has already failed (an unreachable branch, a missing case).
#define RS_CHECK_FAILED(message) ::engine::ReportCheckFailure(__FILE__, __LINE__, "", (message), false)
