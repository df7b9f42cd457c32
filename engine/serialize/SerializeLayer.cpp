// The content layer's part in engine/core (ContentLayer.h), registered when the program starts:
// project settings, each world's data assets and templates, scene documents.
#include "engine/core/ContentLayer.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/ProjectSettings.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/serialize/AssetDatabase.h"
#include "engine/serialize/ContentLoader.h"
#include "engine/serialize/Json.h"
#include "engine/serialize/TemplateLibrary.h"

namespace engine {

namespace {

class SerializeWorldContent final : public WorldContent {
public:
    explicit SerializeWorldContent(World& world) : m_Assets(world) {}
    AssetDatabase& GetAssets() override { return m_Assets; }
    TemplateLibrary& GetTemplates() override { return m_Templates; }

private:
    // Torn down in the order the world always had: templates, then data assets.
    AssetDatabase m_Assets;
    TemplateLibrary m_Templates;
};

class SerializeLayer final : public ContentLayer {
public:
    void ReadProjectSettings(ProjectSettings& settings) override {
        const std::string path = Files::AssetsPath() + "/data/ProjectSettings.asset.json";
        std::string why;
        auto text = Files::ReadAllText(path, &why);
        if (!text) {
            // A project without settings keeps the defaults; settings that are there but cannot
            // be read (a folder, a device, too large) are an error.
            if (Files::Exists(path)) Log::Error(path + ": cannot be read (" + why + "); using the default tags and layers");
            return;
        }
        ContentReport report;
        ReadContext ctx(report, path);  // names only: the settings resolve nothing else
        Json json;
        if (ParseJson(*text, json, ctx)) {
            if (json.is_object()) ReadFields(ProjectSettings::StaticClass(), &settings, json, ctx, {"type"});
            else ctx.Error("", "expected a JSON object");
        }
        report.LogAll();
    }

    std::unique_ptr<WorldContent> CreateWorldContent(World& world) override { return std::make_unique<SerializeWorldContent>(world); }

    std::shared_ptr<const ContentDocument> ReadScene(const std::string& path, const std::string* text, std::string& error) override {
        ContentReport report;
        auto doc = text ? ContentDocument::ParseText(*text, path, report) : ContentDocument::ParseFile(path, report);
        if (!doc) error = report.Summary();
        return doc;
    }

    bool BuildScene(const ContentDocument& document, Scene& scene, std::vector<GameObject*>& roots, std::string& error) override {
        ContentReport report;
        if (BuildSceneObjects(document, scene, report, roots)) return true;
        error = report.Summary();
        return false;
    }
};

SerializeLayer g_Layer;
[[maybe_unused]] const bool g_Registered = (RegisterContentLayer(g_Layer), true);

}  // namespace

}  // namespace engine
