#pragma once
// What engine/core needs from the content layer above it (engine/serialize): reading the
// project settings, each world's data assets and object templates, and reading and building
// scene documents. Core declares it here and the content layer registers its implementation
// when the program starts (a static registrar in engine/serialize, linked into every program),
// so no include runs from engine/core to a module above it.
#include <memory>
#include <string>
#include <vector>

namespace engine {

class AssetDatabase;
class ContentDocument;
class GameObject;
class ProjectSettings;
class Scene;
class TemplateLibrary;
class World;

/// One world's content: its data assets and its object templates.
class WorldContent {
public:
    virtual ~WorldContent() = default;
    virtual AssetDatabase& GetAssets() = 0;
    virtual TemplateLibrary& GetTemplates() = 0;
};

class ContentLayer {
public:
    virtual ~ContentLayer() = default;
    /// Fills `settings` from the project's settings file; problems are logged and leave defaults.
    virtual void ReadProjectSettings(ProjectSettings& settings) = 0;
    /// The content of a new world (called once from the world's constructor).
    virtual std::unique_ptr<WorldContent> CreateWorldContent(World& world) = 0;
    /// Reads and parses a scene document: `text` when given, else the file at `path`. Null when it
    /// cannot be read or is not JSON, with `error` set (one line per problem).
    virtual std::shared_ptr<const ContentDocument> ReadScene(const std::string& path, const std::string* text, std::string& error) = 0;
    /// Builds the document's objects for `scene`, detached: nothing is in the scene yet and no
    /// hook has run. On success `roots` holds the root objects for World::AttachRoot; on failure
    /// nothing is left behind and `error` has every problem, one per line.
    virtual bool BuildScene(const ContentDocument& document, Scene& scene, std::vector<GameObject*>& roots, std::string& error) = 0;
};

/// Called by the content layer when the program starts; the last registration wins.
void RegisterContentLayer(ContentLayer& layer);
/// The registered content layer, or null in a program that links none.
ContentLayer* GetContentLayer();

}  // namespace engine
