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

/// The problems met while reading content; loaders log them all, one line each.
class ContentReport {
public:
    void Add(ContentError error) { m_Errors.push_back(std::move(error)); }
    bool IsClean() const { return m_Errors.empty(); }
    const std::vector<ContentError>& GetErrors() const { return m_Errors; }
    /// Every error, one per line.
    std::string Summary() const;
    /// Logs every error not logged yet.
    void LogAll();

private:
    std::vector<ContentError> m_Errors;
    std::size_t m_Logged = 0;
};

}  // namespace engine
