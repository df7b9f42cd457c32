#pragma once
#include <string>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Log.h"

namespace engine {
class Text;
}

namespace Vorlek::Core {

/// The game's logging front. Every line is "[tag] message": it goes to the engine log and, when
/// a Logger with an on-screen text exists, is appended to that text (warnings and errors in
/// their colours, as "<color=#RRGGBBAA>line</color>" markup, when enableTextColor is on).
/// Exception lines from anywhere in the engine log are appended to the text as errors too.
class Logger : public engine::Behaviour {
    RS_CLASS(Logger, engine::Behaviour)
public:
    /// The UI text that receives the lines; may be empty.
    engine::Ref<engine::Text> logText;
    bool enableTextColor = false;
    engine::Color warningColor{1, 1, 1, 1};
    engine::Color errorColor{1, 1, 1, 1};

    static void Log(const std::string& tag, const std::string& message);
    static void LogWarning(const std::string& tag, const std::string& message);
    static void LogError(const std::string& tag, const std::string& message);
    /// "[tag] message".
    static std::string FormatLine(const std::string& tag, const std::string& message);
    /// "<color=#RRGGBBAA>line</color>".
    static std::string ColorLine(const std::string& line, const engine::Color& color);

    /// The shared logger (the first that woke), or null when there is none.
    static Logger* Instance();

    void Awake() override;
    void OnDestroy() override;
    /// Joins the engine's log-message notification (once).
    void Initialize();

    /// The on-screen text as it stands (empty without a text).
    std::string GetText() const;

private:
    void AppendLine(const std::string& line);
    void AppendColored(const std::string& line, const engine::Color& color);
    void OnEngineLog(const std::string& message, const std::string& stackTrace, engine::LogKind kind);

    engine::Log::ListenerId m_ListenerId = 0;
};

}  // namespace Vorlek::Core
