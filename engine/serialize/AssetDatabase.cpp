/*
 * Maps asset names to files, registered texts or adopted objects, and turns an entry into a live
 * DataAsset the first time it is asked for. RefreshRegistry records only paths and folders; Load
 * and LoadAll both go through LoadEntry, which parses, constructs and fills the asset. The entry
 * owns the asset, so callers hold plain pointers. Reading an asset's fields can come back into
 * Load through the resolvers, which is why an asset is stored in its entry before its fields are
 * read.
 */
#include "engine/serialize/AssetDatabase.h"

#include <filesystem>

#include "engine/core/DataAsset.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/ProjectSettings.h"
#include "engine/core/World.h"
#include "engine/serialize/TemplateLibrary.h"

namespace fs = std::filesystem;

namespace engine {

static constexpr std::string_view kAssetSuffix = ".asset.json";

AssetDatabase::AssetDatabase(World& world) : m_World(world) { RefreshRegistry(); }
AssetDatabase::~AssetDatabase() = default;

// The lambdas hold the world and this database by pointer, so the resolvers must not be used after
// either is gone.
ReadResolvers AssetDatabase::GetResolvers() {
    ReadResolvers r;
    World* world = &m_World;
    r.layer = [world](std::string_view name) { return world->GetProjectSettings().NameToLayer(name); };
    r.asset = [this](const std::string& name, const ClassInfo& want, std::string& error) { return Load(name, want, error); };
    r.templateExists = [world](const std::string& name) { return world->GetTemplates().Exists(name); };
    return r;
}

// Can be run again: it adds and updates entries but removes none, and it leaves loaded assets
// alone.
void AssetDatabase::RefreshRegistry() {
    const fs::path root(Files::AssetsPath());
    for (const std::string& path : Files::FindFiles(root.string(), kAssetSuffix)) {
        const fs::path file(path);
        const std::string fileName = file.filename().string();
        // Cuts the suffix off the file name: "Jump.asset.json" has 15 characters and the suffix
        // 11, which leaves "Jump".
        const std::string name = fileName.substr(0, fileName.size() - kAssetSuffix.size());
        if (name == "ProjectSettings") continue;  // read by the world itself
        std::error_code ec;
        const std::string folder = fs::relative(file.parent_path(), root, ec).generic_string();
        auto [entry, inserted] = m_Entries.try_emplace(name);
        // An entry not yet loaded keeps its first source. Registered text, which has an empty
        // path, wins silently over a file, while two files of one name are logged.
        if (!inserted && !entry->second.asset && entry->second.path != path) {
            if (!entry->second.path.empty())
                Log::Error("two data assets are named \"" + name + "\": " + entry->second.path + " and " + path);
            continue;
        }
        entry->second.path = path;
        entry->second.folder = folder;
    }
}

void AssetDatabase::RegisterAssetText(const std::string& name, std::string jsonText, const std::string& folder) {
    Entry& e = m_Entries[name];
    // An empty path is what makes LoadEntry take the text. Dropping the asset and the failed flag
    // makes the next request read the new text; pointers to the old asset end here, as the entry
    // owned it.
    e.path.clear();
    e.text = std::move(jsonText);
    e.folder = folder;
    e.asset.reset();
    e.failed = false;
}

DataAsset* AssetDatabase::Adopt(std::unique_ptr<DataAsset> asset, const std::string& folder) {
    Entry& e = m_Entries[asset->GetName()];
    e.folder = folder;
    e.asset = std::move(asset);
    return e.asset.get();
}

bool AssetDatabase::Exists(const std::string& name) const { return m_Entries.count(name) != 0; }

DataAsset* AssetDatabase::FindLoaded(const std::string& name) const {
    auto it = m_Entries.find(name);
    return it == m_Entries.end() ? nullptr : it->second.asset.get();
}

Object* AssetDatabase::Load(const std::string& name, const ClassInfo& want, std::string& error) {
    auto it = m_Entries.find(name);
    if (it == m_Entries.end()) {
        error = "no data asset named " + Quote(name);
        return nullptr;
    }
    DataAsset* asset = LoadEntry(name, it->second, error);
    if (!asset) return nullptr;
    // A wrong type fails only this request: the asset stays loaded for callers that want its real
    // class.
    if (!asset->IsA(want)) {
        error = "data asset \"" + name + "\" is a " + std::string(asset->GetClass().name) + ", not a " + std::string(want.name);
        return nullptr;
    }
    return asset;
}

DataAsset* AssetDatabase::LoadEntry(const std::string& name, Entry& entry, std::string& error) {
    // Must come first: when A refers to B and B back to A, the nested load of B finds A here,
    // though A's fields are still being read.
    if (entry.asset) return entry.asset.get();
    // A failure is remembered, so later requests fail at once without reading and logging the same
    // fault again.
    if (entry.failed || entry.loading) {
        error = "data asset \"" + name + "\" could not be loaded";
        return nullptr;
    }
    const std::string source = entry.path.empty() ? name + std::string(kAssetSuffix) : entry.path;
    std::string text, why;
    if (entry.path.empty()) {
        text = entry.text;
    } else if (auto read = Files::ReadAllText(entry.path, &why)) {
        text = std::move(*read);
    } else {
        entry.failed = true;
        error = source + ": cannot be read (" + why + ")";
        return nullptr;
    }
    ContentReport report;
    ReadContext ctx(report, source, GetResolvers());
    Json json;
    if (!ParseJson(text, json, ctx) || !json.is_object() || !json.contains("type") || !json["type"].is_string()) {
        // Adds the shape error only when parsing reported nothing, so broken JSON gives one cause
        // and not two.
        if (report.IsClean()) ctx.Error("type", "a data asset is an object with a \"type\"");
        report.LogAll();
        entry.failed = true;
        error = report.Summary();
        return nullptr;
    }
    const std::string typeName = json["type"].get<std::string>();
    const ClassInfo* cls = ClassInfo::Find(typeName);
    if (!cls || !cls->IsA(DataAsset::StaticClass()) || cls->IsAbstract()) {
        ctx.Error("type", "unknown data asset type " + Quote(typeName));
        report.LogAll();
        entry.failed = true;
        error = report.Summary();
        return nullptr;
    }
    void* self = cls->construct();
    // construct returns the address of the concrete object, which ReadFields needs, while toRoot
    // gives its Object part for the cast. The two addresses need not be equal.
    auto* asset = static_cast<DataAsset*>(static_cast<Object*>(cls->toRoot(self)));
    asset->SetName(name);
    asset->m_SourcePath = source;
    entry.asset.reset(asset);
    entry.loading = true;
    ctx.objectPath = name;
    ReadFields(*cls, self, json, ctx, {"type"});
    entry.loading = false;
    report.LogAll();  // a faulty field is reported; the rest of the asset stays usable
    // Runs after the asset's own fields are read. In a cycle the inner asset gets this call first,
    // while the outer one may still be half read.
    asset->OnLoaded();
    return asset;
}

std::vector<DataAsset*> AssetDatabase::LoadAll(const std::string& folder) {
    std::vector<DataAsset*> out;
    for (auto& [name, entry] : m_Entries) {
        // Matches the folder itself or a path that starts with it and a slash: "data" takes
        // "data/LevelLoop" but not "database".
        if (entry.folder != folder && entry.folder.rfind(folder + "/", 0) != 0) continue;
        std::string error;
        // Assets that fail to load are left out of the list. The name order comes from the map,
        // whose iterators stay valid even if entries are added during a load.
        if (DataAsset* a = LoadEntry(name, entry, error)) out.push_back(a);
    }
    return out;
}

}  // namespace engine
