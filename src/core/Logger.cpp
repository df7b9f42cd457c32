/*
 * Sends each tagged line to the engine log first, then to the on-screen text if the current world
 * has a shared Logger. The first Logger to wake claims the world's slot and listens to the engine
 * log, which is how exceptions raised elsewhere also reach the text. The static calls need no
 * Logger: without one, only the engine log gets the line.
 */
#include "core/Logger.h"

#include "engine/core/Register.h"
#include "engine/core/World.h"
#include "engine/ui/Text.h"

namespace Vorlek::Core {

RS_REGISTER(Logger, "Logger") {
    b.Field<&Logger::logText>("logText");
    b.Field<&Logger::enableTextColor>("enableTextColor");
    b.Field<&Logger::warningColor>("warningColor");
    b.Field<&Logger::errorColor>("errorColor");
}

namespace {

// Kept per world rather than in a plain static, so a new world starts with an empty slot.
struct LoggerStatics {
    engine::Ref<Logger> instance;
};
engine::Ref<Logger>& Slot() { return engine::World::Current().Statics<LoggerStatics>().instance; }

}  // namespace

std::string Logger::FormatLine(const std::string& tag, const std::string& message) { return "[" + tag + "] " + message; }

std::string Logger::ColorLine(const std::string& line, const engine::Color& color) {
    return "<color=#" + color.ToHexRGBA() + ">" + line + "</color>";
}

void Logger::Log(const std::string& tag, const std::string& message) {
    const std::string line = FormatLine(tag, message);
    engine::Log::Info(line);
    if (Logger* logger = Instance()) logger->AppendLine(line);
}

void Logger::LogWarning(const std::string& tag, const std::string& message) {
    const std::string line = FormatLine(tag, message);
    engine::Log::Warning(line);
    if (Logger* logger = Instance(); logger && logger->logText) logger->AppendColored(line, logger->warningColor);
}

void Logger::LogError(const std::string& tag, const std::string& message) {
    const std::string line = FormatLine(tag, message);
    engine::Log::Error(line);
    if (Logger* logger = Instance()) logger->AppendColored(line, logger->errorColor);
}

Logger* Logger::Instance() {
    // No search of the scenes (every log line would pay for one when there is no Logger).
    return engine::World::HasCurrent() ? Slot().Get() : nullptr;
}

void Logger::Awake() {
    engine::Ref<Logger>& instance = Slot();
    // The slot also tests empty once its Logger has been destroyed, so a later one can take over.
    // A second live Logger only warns and never listens, which keeps exceptions from being
    // appended twice.
    if (!instance) {
        instance = this;
        Initialize();
    } else if (instance.Get() != this) {
        engine::Log::Warning("[Logger] There is more than one Logger in the scene.");
    }
}

void Logger::OnDestroy() {
    if (m_ListenerId != 0) engine::Log::RemoveListener(m_ListenerId);
    m_ListenerId = 0;
}

void Logger::Initialize() {
    if (m_ListenerId != 0) return;
    // The listener dies with this component (OnDestroy), so the raw `this` never outlives it.
    m_ListenerId = engine::Log::AddListener(
        [this](const std::string& message, const std::string& stackTrace, engine::LogKind kind) { OnEngineLog(message, stackTrace, kind); });
}

std::string Logger::GetText() const {
    engine::Text* text = logText.Get();
    return text ? text->GetText() : std::string();
}

void Logger::AppendLine(const std::string& line) {
    // The break goes before the line, so an empty text that receives "[A] b" becomes "\n[A] b".
    if (engine::Text* text = logText.Get()) text->SetText(text->GetText() + "\n" + line);
}

void Logger::AppendColored(const std::string& line, const engine::Color& color) {
    AppendLine(enableTextColor ? ColorLine(line, color) : line);
}

void Logger::OnEngineLog(const std::string& message, const std::string& stackTrace, engine::LogKind kind) {
    if (kind != engine::LogKind::Exception) return;  // the game's own lines are on screen already
    std::string trace = stackTrace;
    // Only one break is removed: "f\ng\n" becomes "f\ng". The check for empty must come first, as
    // back() needs at least one character.
    if (!trace.empty() && trace.back() == '\n') trace.pop_back();  // its trailing line break
    AppendColored(message + "\n" + trace, errorColor);
}

}  // namespace Vorlek::Core
