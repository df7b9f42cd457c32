/*
 * Keeps a table from template name to a file path or a registered text, and works an entry up in
 * two steps on request: Get parses it into a document, and GetPrepared passes that document to
 * PrepareTemplate. Each step stores its outcome in the entry, a failure included, so later calls
 * do not repeat the work. Filling the table looks at file names alone. The end of the code defines
 * how a TemplateRef field is read from JSON and written back.
 */
#include "engine/serialize/TemplateLibrary.h"

#include <filesystem>

#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/serialize/ContentLoader.h"
#include "engine/serialize/Json.h"
#include "engine/serialize/PreparedTemplate.h"
#include "engine/serialize/TemplateRef.h"

namespace fs = std::filesystem;

namespace engine {

static constexpr std::string_view kTemplateSuffix = ".template.json";

TemplateLibrary::TemplateLibrary() { RefreshRegistry(); }
TemplateLibrary::~TemplateLibrary() = default;

// Adds to the table and removes nothing. An entry already there keeps its cached document and
// prepared form.
void TemplateLibrary::RefreshRegistry() {
    for (const std::string& path : Files::FindFiles(Files::AssetsPath() + "/templates", kTemplateSuffix)) {
        const std::string file = fs::path(path).filename().string();
        // Relies on the name ending in the suffix, or the subtraction would wrap:
        // "Crate.template.json" has 19 characters, less 14 for the suffix leaves "Crate".
        const std::string name = file.substr(0, file.size() - kTemplateSuffix.size());
        auto [entry, inserted] = m_Entries.try_emplace(name);
        // When two files share a name, the path met first keeps it and the later one is skipped.
        if (!inserted && entry->second.path != path && !entry->second.path.empty()) {
            Log::Error("two templates are named \"" + name + "\": " + entry->second.path + " and " + path);
            continue;
        }
        entry->second.path = path;
    }
}

void TemplateLibrary::RegisterTemplateText(const std::string& name, std::string jsonText) {
    Entry& e = m_Entries[name];
    // The empty path is what tells Get to parse the text. Both caches and their flags go too,
    // since they describe the former content.
    e.path.clear();
    e.text = std::move(jsonText);
    e.document.reset();
    e.failed = false;
    e.prepared.reset();
    e.prepareTried = false;
}

bool TemplateLibrary::Exists(const std::string& name) const { return m_Entries.count(name) != 0; }

std::vector<std::string> TemplateLibrary::GetNames() const {
    std::vector<std::string> names;
    for (auto& [n, e] : m_Entries) names.push_back(n);
    return names;
}

std::shared_ptr<const ContentDocument> TemplateLibrary::Get(const std::string& name) {
    auto it = m_Entries.find(name);
    if (it == m_Entries.end()) return nullptr;
    Entry& e = it->second;
    // A failed parse counts as an answer: null comes back without another read or log entry.
    if (e.document || e.failed) return e.document;
    ContentReport report;
    e.document = e.path.empty() ? ContentDocument::ParseText(e.text, name + std::string(kTemplateSuffix), report)
                                : ContentDocument::ParseFile(e.path, report);
    if (!e.document) {
        e.failed = true;
        report.LogAll();
    }
    return e.document;
}

std::shared_ptr<const PreparedTemplate> TemplateLibrary::GetPrepared(const std::string& name, const ProjectSettings& settings,
                                                                     const ReadResolvers& resolvers) {
    // Tested before the entry is touched, so switching preparing off hides a cached form without
    // losing it.
    if (!m_Preparing) return nullptr;
    auto it = m_Entries.find(name);
    if (it == m_Entries.end()) return nullptr;
    Entry& e = it->second;
    if (e.prepareTried) return e.prepared;
    // Set before the work starts, so a request for the same name during preparation gets null
    // instead of preparing again. Settings and resolvers passed after this first try have no
    // effect.
    e.prepareTried = true;
    e.prepared = PrepareTemplate(Get(name), settings, resolvers);
    return e.prepared;
}

// --- the field type -----------------------------------------------------------------------------

const TypeInfo* TypeOf<TemplateRef>::Get() {
    static const TypeInfo info = [] {
        TypeInfo t;
        t.kind = TypeKind::Custom;
        t.name = "TemplateRef";
        t.customRead = [](void* value, const Json& j, ReadContext& ctx) {
            auto& ref = *static_cast<TemplateRef*>(value);
            if (j.is_null()) {
                ref = TemplateRef();
                return;
            }
            // The size test refuses extra keys beside "template". After an error the reference
            // keeps its previous value.
            if (!j.is_object() || j.size() != 1 || !j.contains("template") || !j["template"].is_string()) {
                ctx.Error("", "expected null or {\"template\": \"<Name>\"}, got " + Excerpt(j));
                return;
            }
            const std::string name = j["template"].get<std::string>();
            // Without a resolver (a copy, a text read on its own) the name is taken as it is.
            if (ctx.resolve.templateExists && !ctx.resolve.templateExists(name)) {
                ctx.Error("", "no template named " + Quote(name));
                return;
            }
            ref = TemplateRef(name);
        };
        t.customWrite = [](const void* value, Json& out, WriteContext&) {
            const auto& ref = *static_cast<const TemplateRef*>(value);
            out = ref.IsSet() ? Json{{"template", ref.GetName()}} : Json(nullptr);
        };
        return t;
    }();
    return &info;
}

}  // namespace engine
