#pragma once
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace engine {

/// The analytics service. Level numbers are 1-based. An empty transaction source means none.
class Analytics {
public:
    virtual ~Analytics() = default;
    virtual void LevelStarted(int levelNumber) = 0;
    virtual void LevelCompleted(int levelNumber) = 0;
    virtual void LevelFailed(int levelNumber) = 0;
    virtual void CustomEvent(const std::string& name, int levelNumber) = 0;
    virtual void Transaction(const std::string& currency, int levelNumber, std::int64_t change, std::int64_t balance,
                             const std::string& source) = 0;
};

/// One reported event, as the recorder keeps it and as the JSON-lines file writes it.
struct AnalyticsEvent {
    std::string event;  // "level_started", "level_completed", "level_failed", "custom", "transaction"
    int level = 0;
    std::string name;      // custom
    std::string currency;  // transaction
    std::int64_t change = 0;
    std::int64_t balance = 0;
    std::string source;
    friend bool operator==(const AnalyticsEvent&, const AnalyticsEvent&) = default;
    /// One line of JSON, fields in the order above (only those of the event's kind), with a
    /// "timestamp" first when one is given.
    std::string ToJsonLine(const std::string& timestamp = {}) const;
};

/// Keeps every event in memory (tests).
class RecordingAnalytics : public Analytics {
public:
    std::vector<AnalyticsEvent> events;
    void LevelStarted(int level) override { events.push_back({"level_started", level}); }
    void LevelCompleted(int level) override { events.push_back({"level_completed", level}); }
    void LevelFailed(int level) override { events.push_back({"level_failed", level}); }
    void CustomEvent(const std::string& name, int level) override { events.push_back({"custom", level, name}); }
    void Transaction(const std::string& currency, int level, std::int64_t change, std::int64_t balance, const std::string& source) override {
        events.push_back({"transaction", level, {}, currency, change, balance, source});
    }
};

/// Appends one JSON line per event, with a UTC timestamp, to a file (`--analytics-log FILE`, or
/// <data dir>/analytics.jsonl). Each line is flushed as it is written. A file that cannot be
/// opened gives one warning and the events are dropped.
class JsonLinesAnalytics : public Analytics {
public:
    explicit JsonLinesAnalytics(std::string path);
    ~JsonLinesAnalytics() override;
    void LevelStarted(int level) override { Write({"level_started", level}); }
    void LevelCompleted(int level) override { Write({"level_completed", level}); }
    void LevelFailed(int level) override { Write({"level_failed", level}); }
    void CustomEvent(const std::string& name, int level) override { Write({"custom", level, name}); }
    void Transaction(const std::string& currency, int level, std::int64_t change, std::int64_t balance, const std::string& source) override {
        Write({"transaction", level, {}, currency, change, balance, source});
    }
    const std::string& GetPath() const { return m_Path; }

private:
    void Write(const AnalyticsEvent& e);
    std::string m_Path;
    std::FILE* m_File = nullptr;
    bool m_Warned = false;
};

}  // namespace engine
