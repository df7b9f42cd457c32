/*
 * Moves values between a game's getters and setters and the callers that read or edit them. Reads
 * go straight to the stored getter, while writes are checked by kind and value before the stored
 * setter runs. WriteFromText and Step only work out a typed value and pass it to the Write method
 * of the option's kind, so typed text and button steps meet the same limits. No value is kept
 * here, so a read shows what the getter returns at that moment.
 */
#include "engine/debugpanel/DebugOption.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

#include "engine/core/Log.h"

namespace engine {

namespace {
constexpr std::size_t kMaxColorText = 16;

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

template <class T>
bool ParseNumber(std::string_view text, T& out) {
    text = Trim(text);
    // from_chars accepts a leading minus but not a plus, so the plus is dropped first.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    // The whole text must be used up: "12.5" is refused for an int rather than read as 12. A
    // number too large for T sets ec and is refused as well, not clamped.
    return ec == std::errc() && end == text.data() + text.size() && !text.empty();
}

// The article is part of the name because the messages place it before both "option" and "value".
const char* KindName(DebugOptionKind kind) {
    switch (kind) {
        case DebugOptionKind::Int: return "an int";
        case DebugOptionKind::UInt: return "an unsigned";
        case DebugOptionKind::Float: return "a float";
        case DebugOptionKind::Bool: return "a bool";
        case DebugOptionKind::ColorText: return "a colour text";
    }
    return "an";
}
}  // namespace

// An option holds accessors for its own kind only, so reading it as another kind gives 0, false or
// empty text instead of calling an empty function.
std::int64_t DebugOption::ReadInt() const { return m_GetInt ? m_GetInt() : 0; }
double DebugOption::ReadFloat() const { return m_GetFloat ? m_GetFloat() : 0; }
bool DebugOption::ReadBool() const { return m_GetBool ? m_GetBool() : false; }
std::string DebugOption::ReadText() const { return m_GetText ? m_GetText() : std::string(); }

std::string DebugOption::ReadAsText() const {
    switch (m_Kind) {
        case DebugOptionKind::Int:
        case DebugOptionKind::UInt: return std::to_string(ReadInt());
        case DebugOptionKind::Float: {
            char buffer[64];
            // %g keeps six significant digits: 0.25 gives "0.25", but 1234567 gives "1.23457e+06".
            std::snprintf(buffer, sizeof buffer, "%g", ReadFloat());
            return buffer;
        }
        case DebugOptionKind::Bool: return ReadBool() ? "true" : "false";
        case DebugOptionKind::ColorText: return ReadText();
    }
    return {};
}

bool DebugOption::WriteInt(std::int64_t value) {
    if (m_Kind != DebugOptionKind::Int && m_Kind != DebugOptionKind::UInt) {
        Log::Warning("debug option \"" + m_Label + "\" is " + KindName(m_Kind) + " option, not a whole number");
        return false;
    }
    // A value outside the range still counts as written: with 1 .. 1000, writing 5000 stores 1000
    // and returns true. std::clamp needs m_Min <= m_Max, which AddInt and AddUInt establish.
    m_SetInt(std::clamp(value, m_Min, m_Max));
    return true;
}

bool DebugOption::WriteFloat(double value) {
    if (m_Kind != DebugOptionKind::Float) {
        Log::Warning("debug option \"" + m_Label + "\" is " + KindName(m_Kind) + " option, not a float");
        return false;
    }
    // from_chars reads "inf" and "nan" as numbers, so text that spells them gets past ParseNumber
    // and is stopped here.
    if (!std::isfinite(value)) {
        Log::Warning("debug option \"" + m_Label + "\": not a finite number");
        return false;
    }
    m_SetFloat(value);
    return true;
}

bool DebugOption::WriteBool(bool value) {
    if (m_Kind != DebugOptionKind::Bool) {
        Log::Warning("debug option \"" + m_Label + "\" is " + KindName(m_Kind) + " option, not a bool");
        return false;
    }
    m_SetBool(value);
    return true;
}

bool DebugOption::WriteText(std::string_view value) {
    if (m_Kind != DebugOptionKind::ColorText) {
        Log::Warning("debug option \"" + m_Label + "\" is " + KindName(m_Kind) + " option, not a colour text");
        return false;
    }
    // Only the length is tested, not whether the text reads as a colour.
    if (value.size() > kMaxColorText) {
        Log::Warning("debug option \"" + m_Label + "\": a colour text has at most 16 characters");
        return false;
    }
    m_SetText(std::string(value));
    return true;
}

// Text that does not parse breaks out to the warning at the end. A parsed value returns the result
// of its Write method, which logs its own refusals.
bool DebugOption::WriteFromText(std::string_view text) {
    switch (m_Kind) {
        case DebugOptionKind::Int:
        case DebugOptionKind::UInt: {
            std::int64_t v = 0;
            if (!ParseNumber(text, v)) break;
            return WriteInt(v);
        }
        case DebugOptionKind::Float: {
            double v = 0;
            if (!ParseNumber(text, v)) break;
            return WriteFloat(v);
        }
        case DebugOptionKind::Bool: {
            // The words are matched exactly after trimming, so "True" is refused.
            const std::string_view t = Trim(text);
            if (t == "true" || t == "1" || t == "on") return WriteBool(true);
            if (t == "false" || t == "0" || t == "off") return WriteBool(false);
            break;
        }
        case DebugOptionKind::ColorText: return WriteText(Trim(text));
    }
    Log::Warning("debug option \"" + m_Label + "\": \"" + std::string(text) + "\" is not " + KindName(m_Kind) + " value");
    return false;
}

bool DebugOption::Step(int direction) {
    const int d = direction > 0 ? 1 : direction < 0 ? -1 : 0;
    switch (m_Kind) {
        case DebugOptionKind::Int:
        case DebugOptionKind::UInt: {
            const auto step = static_cast<std::int64_t>(std::max(1.0, m_Step));
            // The sum is made in 64 bits, so an unsigned option stops at its ends instead of
            // wrapping: 3 with a step of 10 goes down to -7, which WriteInt stores as 0.
            return WriteInt(ReadInt() + d * step);
        }
        case DebugOptionKind::Float: return WriteFloat(ReadFloat() + d * m_Step);
        // A bool has no up or down; either direction flips it.
        case DebugOptionKind::Bool: return WriteBool(!ReadBool());
        case DebugOptionKind::ColorText: return false;
    }
    return false;
}

}  // namespace engine
