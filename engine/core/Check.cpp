/*
 * Packs a failed check into a CheckFailure and hands it to the installed handler, or to the
 * default one while none is set. Both report functions go through Dispatch and differ in what
 * follows: the ordinary one returns false to its caller, the fatal one aborts. The handler slot is
 * the state they share, and it is atomic.
 */
#include "engine/core/Check.h"

#include <atomic>
#include <cstdlib>

#include "engine/core/Log.h"

namespace engine {

namespace {
std::atomic<CheckHandler> g_Handler{nullptr};

/// The file as a path in the source tree: the compiler may have been given it absolute or
/// relative to the build folder ("../engine/core/World.cpp").
std::string_view SourcePath(std::string_view file) {
#ifdef RUNSHOT_SOURCE_DIR
    constexpr std::string_view root = RUNSHOT_SOURCE_DIR;
    if (file.starts_with(root)) file.remove_prefix(root.size());
#endif
    while (file.starts_with("../") || file.starts_with("./")) file.remove_prefix(file.find('/') + 1);
    return file;
}
}  // namespace

std::string CheckFailure::ToString() const {
    std::string text = "check failed: " + message + " [";
    // A check without condition text passes an empty string, and the brackets then hold just file
    // and line.
    if (condition && *condition) text += std::string(condition) + " at ";
    text += std::string(SourcePath(file)) + ":" + std::to_string(line) + "]";
    return text;
}

CheckHandler SetCheckHandler(CheckHandler handler) { return g_Handler.exchange(handler); }

void DefaultCheckHandler(const CheckFailure& failure) {
#ifdef NDEBUG
    if (failure.soft && !failure.fatal) Log::Warning(failure.ToString());
    else Log::Error(failure.ToString());
#else
    Log::Error(failure.ToString());
    std::abort();
#endif
}

static void Dispatch(const char* file, int line, const char* condition, std::string message, bool soft, bool fatal) {
    CheckFailure failure;
    failure.file = file;
    failure.line = line;
    failure.condition = condition;
    failure.message = std::move(message);
    failure.soft = soft;
    failure.fatal = fatal;
    // Loaded once, so the null test and the call see the same handler even if another thread swaps
    // it.
    CheckHandler handler = g_Handler.load();
    (handler ? handler : &DefaultCheckHandler)(failure);
}

bool ReportCheckFailure(const char* file, int line, const char* condition, std::string message, bool soft) {
    Dispatch(file, line, condition, std::move(message), soft, false);
    return false;
}

void ReportFatalCheckFailure(const char* file, int line, const char* condition, std::string message) {
    Dispatch(file, line, condition, std::move(message), false, true);
    // Reached when the handler returns, as the default one does under NDEBUG; a handler that
    // throws leaves before the abort.
    Log::Error("the program stops: nothing sensible can follow the failed check above");
    std::abort();
}

}  // namespace engine
