#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class ContentDocument;
class ProjectSettings;
struct PreparedTemplate;
struct ReadResolvers;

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
    /// The template in its ready-to-apply form (PreparedTemplate), prepared on first use with the
    /// world's tags, layers and resolvers; null when it cannot be read, has a fault of its own
    /// (it is then built from its JSON) or preparing is off.
    std::shared_ptr<const PreparedTemplate> GetPrepared(const std::string& name, const ProjectSettings& settings, const ReadResolvers& resolvers);
    /// Off: every template is built from its JSON, key by key (tests compare the two builds).
    void SetPreparing(bool on) { m_Preparing = on; }

private:
    struct Entry {
        std::string path;
        std::string text;
        std::shared_ptr<const ContentDocument> document;
        bool failed = false;
        std::shared_ptr<const PreparedTemplate> prepared;
        bool prepareTried = false;
    };
    std::map<std::string, Entry> m_Entries;
    bool m_Preparing = true;
};

}  // namespace engine
