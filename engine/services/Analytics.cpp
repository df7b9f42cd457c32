/*
 * Formats analytics events as JSON lines and appends them to a log file. Each reporting method of
 * JsonLinesAnalytics builds an event and hands it to Write, which opens the file on first need,
 * stamps the line with the current UTC time and flushes it.
 */
#include "engine/services/Analytics.h"

#include <chrono>
#include <ctime>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"

namespace engine {

std::string AnalyticsEvent::ToJsonLine(const std::string& timestamp) const {
    // The ordered type keeps keys as inserted, where the plain json type would sort them.
    nlohmann::ordered_json j;
    if (!timestamp.empty()) j["timestamp"] = timestamp;
    j["event"] = event;
    if (event == "custom") j["name"] = name;
    j["level"] = level;
    if (event == "transaction") {
        j["currency"] = currency;
        j["change"] = change;
        j["balance"] = balance;
        j["source"] = source.empty() ? nlohmann::ordered_json(nullptr) : nlohmann::ordered_json(source);
    }
    return j.dump();
}

static std::string UtcTimestamp() {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t secs = system_clock::to_time_t(now);
    // Taken from the same instant as the seconds, so the two parts agree: 1700000000123 ms leaves
    // 123.
    const auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm tm{};
    gmtime_r(&secs, &tm);
    char buf[96];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min,
                  tm.tm_sec, static_cast<int>(ms));
    return buf;
}

JsonLinesAnalytics::JsonLinesAnalytics(std::string path) : m_Path(std::move(path)) {}

JsonLinesAnalytics::~JsonLinesAnalytics() {
    if (m_File) std::fclose(m_File);
}

void JsonLinesAnalytics::Write(const AnalyticsEvent& e) {
    // After one failed open, m_Warned prevents both further attempts and further warnings.
    if (!m_File && !m_Warned) {
        m_File = std::fopen(m_Path.c_str(), "a");
        if (!m_File) {
            m_Warned = true;
            Log::Warning("analytics log " + m_Path + " cannot be opened; analytics events are dropped");
        }
    }
    if (!m_File) return;
    const std::string line = e.ToJsonLine(UtcTimestamp()) + "\n";
    std::fwrite(line.data(), 1, line.size(), m_File);
    std::fflush(m_File);
}

}  // namespace engine
