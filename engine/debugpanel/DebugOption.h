#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace engine {

enum class DebugOptionKind { Int, UInt, Float, Bool, ColorText };

/// One typed value shown by the debug panel, read through its getter and written through its
/// setter. Writes are checked and shaped first: ints are clamped to their range, unsigned values
/// to 0 .. 2^32-1, floats must be finite, colour texts are at most 16 characters. A write of the
/// wrong kind, or text that does not parse as the option's kind, changes nothing and says so.
class DebugOption {
public:
    DebugOptionKind GetKind() const { return m_Kind; }
    const std::string& GetCategory() const { return m_Category; }
    const std::string& GetLabel() const { return m_Label; }
    /// Range of an int option.
    std::int64_t GetMin() const { return m_Min; }
    std::int64_t GetMax() const { return m_Max; }
    /// Increment of the panel's step buttons (unsigned and float options; 1 for ints).
    double GetStep() const { return m_Step; }

    std::int64_t ReadInt() const;  // Int and UInt
    double ReadFloat() const;
    bool ReadBool() const;
    std::string ReadText() const;  // ColorText
    /// The value as the panel shows it: "12", "0.25", "true", "FFF4D6".
    std::string ReadAsText() const;

    bool WriteInt(std::int64_t value);  // Int (clamped) and UInt (clamped)
    bool WriteFloat(double value);
    bool WriteBool(bool value);
    bool WriteText(std::string_view value);
    /// Parses `text` as this option's kind and writes it.
    bool WriteFromText(std::string_view text);
    /// One step up (+1) or down (-1), clamped like a write.
    bool Step(int direction);

private:
    friend class DebugOptionContainer;
    DebugOptionKind m_Kind = DebugOptionKind::Int;
    std::string m_Category, m_Label;
    std::int64_t m_Min = 0, m_Max = 0;
    double m_Step = 1;
    std::function<std::int64_t()> m_GetInt;
    std::function<void(std::int64_t)> m_SetInt;
    std::function<double()> m_GetFloat;
    std::function<void(double)> m_SetFloat;
    std::function<bool()> m_GetBool;
    std::function<void(bool)> m_SetBool;
    std::function<std::string()> m_GetText;
    std::function<void(const std::string&)> m_SetText;
};

/// A button of the panel.
struct DebugCommand {
    std::string category, label;
    std::function<void()> run;
};

}  // namespace engine
