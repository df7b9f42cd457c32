#pragma once
#include <string>
#include <vector>

namespace engine {

/// One problem in a content file: which file, which object (a path "Level/Runner"), which field
/// ("Runner.m_Speed", "components[2]"), and what is wrong.
struct ContentError {
    std::string file;
    std::string objectPath;
    std::string field;
    std::string message;
    std::string ToString() const;
};

/// The problems met while reading content; loaders log them, one line each. A hostile document
/// can hold millions of faults: the first kMaxKept are kept and the rest only counted, so a
/// report (and the log) stays short.
class ContentReport {
public:
    static constexpr std::size_t kMaxKept = 100;

    void Add(ContentError error) {
        if (m_Errors.size() < kMaxKept) m_Errors.push_back(std::move(error));
        else ++m_Dropped;
    }
    bool IsClean() const { return m_Errors.empty(); }
    /// The kept errors (the first kMaxKept).
    const std::vector<ContentError>& GetErrors() const { return m_Errors; }
    /// Errors beyond the kept ones.
    std::size_t GetDroppedCount() const { return m_Dropped; }
    /// Every kept error, one per line, then how many more there were.
    std::string Summary() const;
    /// Logs every error not logged yet (and, once, how many more there were).
    void LogAll();

private:
    std::string DroppedLine() const;
    std::vector<ContentError> m_Errors;
    std::size_t m_Logged = 0;
    std::size_t m_Dropped = 0;
    bool m_DroppedLogged = false;
};

}  // namespace engine
