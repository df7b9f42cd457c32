#pragma once
// Scenes and templates from JSON documents:
//
//   scene:    { "objects": [ <object>, ... ] }
//   template: <object>
//   object:   { "name", "id", "tag", "layer", "active", "position", "rotation", "scale",
//               "template", "components": [ { "type", "id", "enabled", <fields> } ], "children": [ <object> ] }
//
// References to objects of the same document are {"ref": "<id>"} or {"ref": "Root/Child"}
// (a path from a root object's name), optionally ending in ":<ComponentType>". A component
// field takes the component of its type on the referenced object; a GameObject field takes the
// object of a referenced component. An object with a "template" is built from that template
// first; its other keys then override: components match by type (the k-th of a type overrides
// the template's k-th of that type, others are added), children match by name (others are
// added). A document with any error builds nothing: every error is reported, naming the file,
// the object path and the field.
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Math.h"
#include "engine/serialize/ContentReport.h"

namespace engine {

class GameObject;
class Scene;
class Transform;
class TemplateRef;
using Json = nlohmann::ordered_json;

class ContentDocument {
public:
    static std::shared_ptr<const ContentDocument> ParseFile(const std::string& path, ContentReport& report);
    static std::shared_ptr<const ContentDocument> ParseText(const std::string& text, const std::string& source, ContentReport& report);
    static std::shared_ptr<const ContentDocument> FromJson(Json json, const std::string& source);
    const Json& GetJson() const { return m_Json; }
    const std::string& GetSource() const { return m_Source; }

private:
    Json m_Json;
    std::string m_Source;
};

/// Builds the objects of a scene document for `scene`, detached: they belong to the scene but are
/// not in it yet and no hook has run (World::AttachRoot puts each root in and activates it).
/// When the document has errors nothing is left behind and they are all in `report` (not logged:
/// the caller logs them once).
bool BuildSceneObjects(const ContentDocument& doc, Scene& scene, ContentReport& report, std::vector<GameObject*>& roots);

/// A new instance of a template (the problems are logged and null returned when it is broken).
/// Without a parent it goes to the root of the active scene; the template's own local pose is kept.
GameObject* Instantiate(const TemplateRef& templ, Transform* parent = nullptr);
/// As above, placed at a world position and rotation.
GameObject* Instantiate(const TemplateRef& templ, const vec3& position, const quat& rotation, Transform* parent = nullptr);
GameObject* InstantiateByName(const std::string& templateName, Transform* parent = nullptr);

/// The object and its descendants as a template document (every object and component gets an
/// "id"; references inside the tree are written by id, data assets by name).
Json WriteObject(const GameObject& root);
/// A copy of a live object tree, built from WriteObject's document.
GameObject* Clone(const GameObject& original, Transform* parent = nullptr);

}  // namespace engine
