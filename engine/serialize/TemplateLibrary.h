#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class ContentDocument;

/// The object templates of a world: every "<Name>.template.json" under assets/templates, parsed
/// on first use and cached.
class TemplateLibrary {
public:
    TemplateLibrary();
    ~TemplateLibrary();
    void RefreshRegistry();
    /// A template from text (tests); replaces a file of the same name.
    void RegisterTemplateText(const std::string& name, std::string jsonText);
    bool Exists(const std::string& name) const;
    std::vector<std::string> GetNames() const;
    /// The parsed document, or null (the problem is logged once).
    std::shared_ptr<const ContentDocument> Get(const std::string& name);

private:
    struct Entry {
        std::string path;
        std::string text;
        std::shared_ptr<const ContentDocument> document;
        bool failed = false;
    };
    std::map<std::string, Entry> m_Entries;
};

}  // namespace engine
