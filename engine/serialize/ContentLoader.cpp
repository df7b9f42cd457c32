/*
 * Turns content documents into trees of game objects, and game objects back into JSON. A
 * DocumentBuilder creates the objects of one document, notes their ids and puts off references
 * between them until ResolveRefs, when all their possible targets exist. A template is built by a
 * nested builder with its own ids but the same LoadBudget, which carries the object count, the
 * chain of open templates and the stack of pending references. Trees are built detached, and the
 * scene and instantiation entry points destroy them if anything was reported. Clone joins both
 * directions by writing an object and building the result.
 */
#include "engine/serialize/ContentLoader.h"

#include <cstring>
#include <unordered_map>

#include "engine/core/Check.h"
#include "engine/core/Component.h"
#include "engine/core/Files.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/ProjectSettings.h"
#include "engine/core/Register.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/serialize/AssetDatabase.h"
#include "engine/serialize/Json.h"
#include "engine/serialize/PreparedTemplate.h"
#include "engine/serialize/TemplateLibrary.h"
#include "engine/serialize/TemplateRef.h"

namespace engine {

// --- documents --------------------------------------------------------------------------------

std::shared_ptr<const ContentDocument> ContentDocument::ParseFile(const std::string& path, ContentReport& report) {
    std::string why;
    auto text = Files::ReadAllText(path, &why);
    // A file that cannot be read gives a report entry and null; the report is the only place where
    // the reason is kept.
    if (!text) {
        report.Add({path, "", "", "cannot be read (" + why + ")"});
        return nullptr;
    }
    return ParseText(*text, path, report);
}

// Null means the text did not parse. The shape of the document is not checked here but when it is
// built, so a parsed document can still fail there.
std::shared_ptr<const ContentDocument> ContentDocument::ParseText(const std::string& text, const std::string& source, ContentReport& report) {
    ReadContext ctx(report, source);
    Json json;
    if (!ParseJson(text, json, ctx)) return nullptr;
    return FromJson(std::move(json), source);
}

// Takes the JSON over by move. Builders keep pointers to strings inside it, so a document must
// stay alive and unchanged while it is being built.
std::shared_ptr<const ContentDocument> ContentDocument::FromJson(Json json, const std::string& source) {
    auto doc = std::make_shared<ContentDocument>();
    doc->m_Json = std::move(json);
    doc->m_Source = source;
    return doc;
}

// --- building ---------------------------------------------------------------------------------

namespace {

// The builder of a load's own document has depth 0 and each nested template adds 1, so a chain of
// 16 templates builds and the 17th is refused.
constexpr int kMaxTemplateDepth = 16;
// Bounds on what one load (a scene, or one instantiation of a template) may build. The game's
// largest scene builds a few thousand objects and nests a few dozen levels deep; a document
// beyond these is a mistake (or an attack: four children that each instantiate their own
// template build 4^16 objects) and fails whole instead of eating the memory of the device.
constexpr std::size_t kMaxObjectsPerLoad = 100000;
// Counted over the whole built tree and not per document: levels 0 to 255 are allowed.
constexpr int kMaxHierarchyDepth = 256;

/// Where references were read, for their messages.
struct RefPlace {
    std::string objectPath;
    std::string fieldPrefix;
};

/// A reference to an object of the document being built, resolved once it is built.
struct PendingRef {
    const TypeInfo* type;
    void* location;
    const std::string* ref;     // in the document, which outlives the build
    // An index and not a pointer, because the places vector may move its elements as it grows.
    std::size_t place;          // in LoadBudget::places
    const std::string* field;   // the field's key in the document (a prepared build), or null for:
    std::string fieldPath;
    // The location lies inside this object's data, so ResolveRefs skips the reference when the
    // owner is gone instead of writing through a stale address.
    Ref<Object> owner;
    const std::string& FieldPath() const { return field ? *field : fieldPath; }
};

/// What every builder of one load shares: the objects made so far and the templates being
/// built, outermost first.
struct LoadBudget {
    std::size_t objects = 0;
    bool exhausted = false;  // reported once; every later object is refused silently
    // Names are pushed before a template is built and popped after it, so a name found here means
    // that the template is being built inside itself.
    std::vector<std::string> templates;
    // The references of the builders of this load, as a stack: a template's builder resolves
    // and pops its own before the builder that instantiated it goes on (one allocation a load).
    std::vector<PendingRef> pending;
    std::vector<RefPlace> places;
};

bool IsOneOf(const std::string& key, std::initializer_list<std::string_view> keys) {
    for (std::string_view k : keys)
        if (k == key) return true;
    return false;
}

/// The ids noted in one build, by views of the document's strings. A template notes a handful:
/// they are searched in a short list (no hashing, no allocation per id); a scene with many ids
/// moves them into a hash table.
class IdTable {
public:
    // The last use of an id wins, in the list as in the table. A filled m_Map is the sign that the
    // table is in use, so the list is searched only while the map is empty.
    void Set(std::string_view id, Object* target) {
        if (m_Map.empty()) {
            for (auto& [key, value] : m_List)
                if (key == id) {
                    value = target;
                    return;
                }
            if (m_List.size() < kListMax) {
                if (m_List.empty()) m_List.reserve(kListMax);
                m_List.emplace_back(id, target);
                return;
            }
            // Reached by the 33rd distinct id: the 32 entries move to the table and the new one is
            // added below. The keys are views, so the strings they point to must outlive this
            // table.
            for (auto& [key, value] : m_List) m_Map.emplace(key, std::move(value));
            m_List.clear();
        }
        m_Map[id] = target;
    }
    // Null means the id was never noted. A found entry can still hold an object that has since
    // been destroyed, so callers must test its Get() as well.
    const Ref<Object>* Find(std::string_view id) const {
        if (m_Map.empty()) {
            for (auto& [key, value] : m_List)
                if (key == id) return &value;
            return nullptr;
        }
        const auto it = m_Map.find(id);
        return it == m_Map.end() ? nullptr : &it->second;
    }

private:
    static constexpr std::size_t kListMax = 32;
    std::vector<std::pair<std::string_view, Ref<Object>>> m_List;
    std::unordered_map<std::string_view, Ref<Object>> m_Map;
};

// Builds one document: call BuildObject, BuildPrepared or BuildTemplateInstance, then ResolveRefs,
// then ask HasErrors. Errors do not stop the build at once, so that one load can report many of
// them; it is for the caller to discard the result.
class DocumentBuilder {
public:
    /// Builds for `scene` of `world` (objects, templates, layers and data assets of that world).
    DocumentBuilder(World& world, ContentReport& report, const std::string& source, Scene* scene, int depth = 0, LoadBudget* budget = nullptr,
                    int hierarchyDepth = 0)
        : m_Ctx(report, source, world.GetAssets().GetResolvers()),
          m_World(world),
          m_Scene(scene),
          m_Depth(depth),
          m_Budget(budget ? budget : &m_OwnBudget),
          m_BaseHierarchyDepth(hierarchyDepth),
          m_PendingStart(m_Budget->pending.size()),
          m_PlacesStart(m_Budget->places.size()) {
        // The value passed in must be an object with a string under "ref", as nothing here checks
        // it. The lambda captures this, so a copied builder would send its references to the
        // original; copying is deleted below.
        m_Ctx.deferRef = [this](const TypeInfo& type, void* field, const Json& ref, const std::string& fieldPath) {
            DeferRef(type, field, ref.find("ref")->get_ref<const std::string&>(), nullptr, fieldPath);
        };
    }
    // Drops references left unresolved by a build that was given up, so that a builder further out
    // finds the shared stack as it was. After ResolveRefs there is nothing left to drop.
    ~DocumentBuilder() { PopRefs(); }
    DocumentBuilder(const DocumentBuilder&) = delete;
    DocumentBuilder& operator=(const DocumentBuilder&) = delete;

    /// Builds a detached object tree from `j` (under `parent` when given, `depth` levels below
    /// this document's root).
    GameObject* BuildObject(const Json& j, Transform* parent, const std::string& parentPath, int depth = 0) {
        if (m_Budget->exhausted) return nullptr;
        if (!j.is_object()) {
            m_Ctx.objectPath = parentPath;
            m_Ctx.Error("", "an object must be a JSON object");
            return nullptr;
        }
        GameObject* go = nullptr;
        // One lookup per key: an object's keys are a short list searched front to back.
        const auto nameIt = j.find("name");
        // Gives the name reference below something lasting to bind to when the key is missing or
        // not a string.
        static const std::string kNoName;
        const std::string& name = nameIt != j.end() && nameIt->is_string() ? nameIt->get_ref<const std::string&>() : kNoName;
        const std::string path = ChildPath(parentPath, name);
        // Asked before anything is created, so a refused object leaves nothing behind. For a
        // template entry it counts nothing; the nested builder counts the objects it makes.
        if (!Admit(path, depth)) return nullptr;
        if (const auto templateIt = j.find("template"); templateIt != j.end()) {
            m_Ctx.objectPath = path;
            if (!templateIt->is_string()) {
                m_Ctx.Error("template", "expected a template name");
                return nullptr;
            }
            go = BuildTemplateInstance(templateIt->get_ref<const std::string&>(), parent, parentPath, path, depth);
            if (!go) return nullptr;
            // The template is complete and in place by now, so the entry's other keys act as
            // overrides on its objects and components.
            ApplyObject(*go, j, true, path, depth);
        } else {
            ++m_Budget->objects;
            go = m_World.CreateObject(name.empty() ? "GameObject" : name, m_Scene, false);
            if (parent) go->GetTransform().SetParent(parent, false);
            ApplyObject(*go, j, false, path, depth);
        }
        // Only objects without a parent are roots. Paths in references start from them, and scene
        // building and Clone destroy them after a failure, which takes their children along.
        if (!parent) m_Roots.push_back(go);
        return go;
    }

    // Builds the named template with a nested builder and returns its root, or null when the name
    // is unknown, the template contains itself or a limit is met. Errors inside the template can
    // still give a root, so callers must check HasErrors too.
    GameObject* BuildTemplateInstance(const std::string& name, Transform* parent, const std::string& parentPath, const std::string& pathForErrors,
                                      int depth = 0) {
        m_Ctx.objectPath = pathForErrors;
        std::vector<std::string>& chain = m_Budget->templates;
        if (std::find(chain.begin(), chain.end(), name) != chain.end()) {
            // Always endless: every instance would build another.
            std::string loop;
            // The chain is listed outermost first: if A uses B and B uses A, the message shows "A
            // > B > A".
            for (const std::string& t : chain) loop += NameForMessage(t) + " > ";
            m_Ctx.Error("template", "template " + Quote(name) + " contains itself (" + loop + NameForMessage(name) + ")");
            return nullptr;
        }
        if (m_Depth >= kMaxTemplateDepth) {
            m_Ctx.Error("template", "templates nest more than " + std::to_string(kMaxTemplateDepth) + " deep (at " + Quote(name) + ")");
            return nullptr;
        }
        TemplateLibrary& templates = m_World.GetTemplates();
        const auto prepared = templates.GetPrepared(name, m_World.GetProjectSettings(), m_Ctx.resolve);
        // Without a prepared form the template's JSON is built directly. These two locals also
        // keep the document alive while pending references point at its strings.
        const auto doc = prepared ? prepared->document : templates.Get(name);
        if (!doc) {
            m_Ctx.Error("template", "no template named " + Quote(name) + " (or it is not valid JSON)");
            return nullptr;
        }
        // The template is built on its own (its ids and paths are its own), then put in place.
        chain.push_back(name);
        // The hierarchy depth is carried on: a template placed at level 3 of a scene starts at
        // base 3, so its grandchildren count as level 5.
        DocumentBuilder inner(m_World, m_Ctx.GetReport(), doc->GetSource(), m_Scene, m_Depth + 1, m_Budget, m_BaseHierarchyDepth + depth);
        GameObject* go = prepared ? inner.BuildPrepared(prepared->root, nullptr, LazyPath(nullptr, &parentPath, prepared->root.name))
                                  : inner.BuildObject(doc->GetJson(), nullptr, parentPath);
        // Must run while the nested builder and its document exist and before this builder defers
        // more references, as each builder owns the top part of the shared stack. The template's
        // references thus find targets only within the template.
        inner.ResolveRefs();
        chain.pop_back();
        // The nested builder has its own context, so its errors would not show in this one. The
        // flag passes them outwards, level by level.
        if (inner.HasErrors()) m_TemplateErrors = true;
        if (go && parent) go->GetTransform().SetParent(parent, false);
        return go;
    }

    /// An object's path for messages, worked out only when something needs it (a prepared
    /// build names its objects only in messages and in the places of references).
    class LazyPath {
    public:
        // Exactly one of the two parents is given: another LazyPath, or the finished text above a
        // template's root. All three are held by address, so they must outlive this object; the
        // builders keep them on the stack during the recursion.
        LazyPath(const LazyPath* parent, const std::string* parentText, const std::string& name)
            : m_Parent(parent), m_ParentText(parentText), m_Name(name) {}
        const std::string& Parent() const { return m_Parent ? m_Parent->Get() : *m_ParentText; }
        const std::string& Get() const {
            // The text is made on the first call and kept. Making it also makes the paths of the
            // parents, so later siblings find those ready.
            if (!m_Made) {
                m_Text = ChildPath(Parent(), m_Name);
                m_Made = true;
            }
            return m_Text;
        }

    private:
        const LazyPath* m_Parent;
        const std::string* m_ParentText;
        const std::string& m_Name;
        mutable std::string m_Text;
        mutable bool m_Made = false;
    };

    /// BuildObject from the template's prepared form: the same objects, components, values, ids,
    /// references and messages as a build from its JSON, without walking its keys.
    GameObject* BuildPrepared(const PreparedObject& o, Transform* parent, const LazyPath& path, int depth = 0) {
        if (m_Budget->exhausted) return nullptr;
        // The same limits as in Admit, tested first without the path, so that an accepted object
        // costs no string.
        if (m_BaseHierarchyDepth + depth >= kMaxHierarchyDepth || m_Budget->objects >= kMaxObjectsPerLoad) {
            Admit(path.Get(), depth);  // reports it
            return nullptr;
        }
        GameObject* go = nullptr;
        if (o.templateName) {
            const std::string& here = path.Get();
            m_Ctx.objectPath = here;
            go = BuildTemplateInstance(*o.templateName, parent, path.Parent(), here, depth);
            if (!go) return nullptr;
            // Overrides on a nested template are applied from the entry's JSON, since their
            // targets are found by name and class among the objects just built.
            ApplyObject(*go, *o.json, true, here, depth);
        } else {
            ++m_Budget->objects;
            go = m_World.CreateObject(o.createName, m_Scene, false);
            if (parent) go->GetTransform().SetParent(parent, false);
            ApplyPrepared(*go, o, path, depth);
        }
        if (!parent) m_Roots.push_back(go);
        return go;
    }

    void ResolveRefs() {
        std::vector<PendingRef>& pending = m_Budget->pending;
        // Starts at this builder's first entry; those below belong to builders further out whose
        // objects are not complete yet. Waiting until now lets a reference name an object that
        // comes later in the document.
        for (std::size_t i = m_PendingStart; i < pending.size(); ++i) {
            PendingRef& p = pending[i];
            if (!p.owner) continue;
            const ClassInfo& want = *p.type->refClass();
            std::string error;
            Object* target = Resolve(*p.ref, want, error);
            if (!target) {
                const RefPlace& place = m_Budget->places[p.place];
                // The context has moved on since the reference was read, so the noted place is put
                // back for the message. One that cannot be resolved is reported and its field left
                // as it is.
                m_Ctx.objectPath = place.objectPath;
                const std::string savedPrefix = m_Ctx.fieldPrefix;
                m_Ctx.fieldPrefix = place.fieldPrefix;
                m_Ctx.Error(p.FieldPath(), error);
                m_Ctx.fieldPrefix = savedPrefix;
                continue;
            }
            p.type->refSet(p.location, target);
        }
        PopRefs();
    }

    // Three sources: this document, the templates nested in it, and a used-up budget, which may
    // have been reported by another builder of the same load.
    bool HasErrors() const { return m_Ctx.HasErrors() || m_TemplateErrors || m_Budget->exhausted; }
    const std::vector<GameObject*>& GetRoots() const { return m_Roots; }
    ReadContext& GetContext() { return m_Ctx; }

private:
    /// `stableField` (the field's key in the document) or else `fieldPath` names the field.
    void DeferRef(const TypeInfo& type, void* field, const std::string& refText, const std::string* stableField, const std::string& fieldPath) {
        std::vector<PendingRef>& pending = m_Budget->pending;
        // The last place is shared only if this builder added it. The size test comes first for
        // that reason, and also because back() needs a non-empty list.
        std::vector<RefPlace>& places = m_Budget->places;
        if (pending.capacity() == 0) pending.reserve(32);  // a figure's rig alone has a score of them
        // The object path and field prefix are shared by the references of one component.
        if (places.size() == m_PlacesStart || places.back().objectPath != m_Ctx.objectPath || places.back().fieldPrefix != m_Ctx.fieldPrefix)
            places.push_back({m_Ctx.objectPath, m_Ctx.fieldPrefix});
        // With a stable field only its address is kept, so that string must live until
        // ResolveRefs. Otherwise the path is copied, as the caller's text may be gone by then. The
        // owner is the component being filled at this moment.
        pending.push_back({&type, field, &refText, places.size() - 1, stableField, stableField ? std::string() : fieldPath, m_CurrentOwner});
    }

    // Cuts both shared lists back to the sizes found when this builder was made. Calling it twice
    // does no harm.
    void PopRefs() {
        std::vector<PendingRef>& pending = m_Budget->pending;
        std::vector<RefPlace>& places = m_Budget->places;
        if (pending.size() > m_PendingStart) pending.erase(pending.begin() + static_cast<std::ptrdiff_t>(m_PendingStart), pending.end());
        if (places.size() > m_PlacesStart) places.erase(places.begin() + static_cast<std::ptrdiff_t>(m_PlacesStart), places.end());
    }

    /// `id` lies in a document that outlives the build (as every key and value read does).
    void NoteId(const std::string& id, Object* target) { m_Ids.Set(id, target); }

    /// "Parent/Child" for messages, in one allocation.
    static std::string ChildPath(const std::string& parentPath, const std::string& name) {
        // At the top an unnamed object shows as "<unnamed>"; below a parent, "Root" and "Arm" give
        // "Root/Arm".
        if (parentPath.empty()) return name.empty() ? std::string("<unnamed>") : NameForMessage(name);
        const std::string shown = NameForMessage(name);  // the name itself, unless it needs quoting
        std::string path;
        path.reserve(parentPath.size() + 1 + shown.size());
        path.append(parentPath).append(1, '/').append(shown);
        return path;
    }

    /// Whether one more object may be built at `depth`; the first refusal of a load is its error.
    bool Admit(const std::string& path, int depth) {
        m_Ctx.objectPath = path;
        // Refuses only this branch, so siblings are still built and checked. The object limit
        // below ends the whole load instead, by setting exhausted.
        if (m_BaseHierarchyDepth + depth >= kMaxHierarchyDepth) {
            m_Ctx.Error("children", "objects nest more than " + std::to_string(kMaxHierarchyDepth) + " levels deep");
            return false;
        }
        if (m_Budget->objects >= kMaxObjectsPerLoad) {
            m_Budget->exhausted = true;
            m_Ctx.Error("", "this load builds more than " + std::to_string(kMaxObjectsPerLoad) +
                                " objects (templates that instantiate each other many times over?); nothing is built");
            return false;
        }
        return true;
    }

    // Applies the keys of a JSON object to an existing game object. Overriding is true for objects
    // that came from a template: their listed components and children may then change existing
    // ones instead of adding new ones.
    void ApplyObject(GameObject& go, const Json& j, bool overriding, const std::string& path, int depth) {
        m_Ctx.objectPath = path;
        m_Ctx.fieldPrefix.clear();
        Transform& t = go.GetTransform();
        // Components and children are only remembered in the loop and applied after it, so the
        // object's name, layer and transform are set first, whatever the order of the keys.
        const Json* components = nullptr;
        const Json* children = nullptr;
        for (auto it = j.begin(); it != j.end(); ++it) {
            // Compared as views: a key of another length is passed over without reading it.
            const std::string_view key = it.key();
            const Json& v = it.value();
            if (key == "name") {
                // A new object already has its name (CreateObject): only an override renames.
                if (!v.is_string()) m_Ctx.Error("name", "expected a string");
                else if (go.GetName() != v.get_ref<const std::string&>()) go.SetName(v.get<std::string>());
            } else if (key == "id") {
                if (v.is_string()) NoteId(v.get_ref<const std::string&>(), &go);
                else m_Ctx.Error("id", "expected a string");
            } else if (key == "tag") {
                if (!v.is_string()) m_Ctx.Error("tag", "expected a string");
                else if (!m_World.GetProjectSettings().HasTag(v.get_ref<const std::string&>())) m_Ctx.Error("tag", "unknown tag " + Quote(v.get_ref<const std::string&>()));
                else if (go.GetTag() != v.get_ref<const std::string&>()) go.SetTag(v.get<std::string>());
            } else if (key == "layer") {
                if (v.is_string()) {
                    // A negative result means the project has no layer of that name.
                    const int layer = m_World.GetProjectSettings().NameToLayer(v.get_ref<const std::string&>());
                    if (layer < 0) m_Ctx.Error("layer", "unknown layer " + Quote(v.get_ref<const std::string&>()));
                    else go.SetLayer(layer);
                } else if (v.is_number_unsigned() && v.get<std::uint64_t>() < 32) {
                    // The range was tested on the 64-bit value, so this cast cannot wrap.
                    // Narrowing first would turn 4294967297 into 1.
                    go.SetLayer(static_cast<int>(v.get<std::uint64_t>()));
                } else {
                    m_Ctx.Error("layer", "expected a layer name or a number 0..31, got " + Excerpt(v));
                }
            } else if (key == "active") {
                if (v.is_boolean()) go.SetActive(v.get<bool>());
                else m_Ctx.Error("active", "expected true or false");
            } else if (key == "position") {
                // Starts from the current position, so if the read leaves p alone, the object
                // keeps the position it had.
                vec3 p = t.GetLocalPosition();
                ReadValue(*TypeOfField<vec3>(), &p, v, m_Ctx, "position");
                t.SetLocalPosition(p);
            } else if (key == "rotation") {
                quat r = t.GetLocalRotation();
                ReadValue(*TypeOfField<quat>(), &r, v, m_Ctx, "rotation");
                t.SetLocalRotation(r);
            } else if (key == "scale") {
                vec3 s = t.GetLocalScale();
                // A single number scales all three axes, so 2 means (2, 2, 2); anything else is
                // read as a vector.
                float uniform = 0;
                if (!v.is_number()) ReadValue(*TypeOfField<vec3>(), &s, v, m_Ctx, "scale");
                else if (NumberToFloat(v, uniform)) s = vec3(uniform);
                else m_Ctx.Error("scale", "the number " + Excerpt(v) + " is out of range for a float");
                t.SetLocalScale(s);
            } else if (key == "template") {
                // handled by BuildObject
            } else if (key == "components") {
                if (v.is_array()) components = &v;
                else m_Ctx.Error("components", "expected a list");
            } else if (key == "children") {
                if (v.is_array()) children = &v;
                else m_Ctx.Error("children", "expected a list");
            } else {
                // An unknown key is an error and not a warning, so a misspelt key makes the load
                // fail instead of being ignored.
                m_Ctx.Error(NameForMessage(key), "unknown object key (expected name, id, tag, layer, active, position, rotation, scale, template, components, children)");
            }
        }
        if (components) ApplyComponents(go, *components, overriding, path);
        if (children) ApplyChildren(go, *children, overriding, path, depth);
    }

    // Applies the template's prepared properties in their stored order. Tags and layers are set
    // without the checks of ApplyObject, so whoever fills the prepared form must put only valid
    // values in it.
    void ApplyPrepared(GameObject& go, const PreparedObject& o, const LazyPath& path, int depth) {
        Transform& t = go.GetTransform();
        for (const PreparedProperty& p : o.properties) {
            switch (p.op) {
                case PreparedProperty::Op::Rename: go.SetName(*p.text); break;
                case PreparedProperty::Op::Id: NoteId(*p.text, &go); break;
                case PreparedProperty::Op::Tag:
                    if (go.GetTag() != *p.text) go.SetTag(*p.text);
                    break;
                case PreparedProperty::Op::Layer: go.SetLayer(p.layer); break;
                case PreparedProperty::Op::Active: go.SetActive(p.active); break;
                case PreparedProperty::Op::Position: t.SetLocalPosition(p.v); break;
                case PreparedProperty::Op::Rotation: t.SetLocalRotation(p.q); break;
                case PreparedProperty::Op::Scale: t.SetLocalScale(p.v); break;
            }
        }
        for (const PreparedComponent& c : o.components) ApplyPreparedComponent(go, c, path);
        for (const PreparedObject& child : o.children) {
            if (m_Budget->exhausted) return;
            // The temporary path points at the caller's path and lives until this call returns,
            // which covers the whole subtree.
            BuildPrepared(child, &t, LazyPath(&path, nullptr, child.name), depth + 1);
        }
    }

    void ApplyPreparedComponent(GameObject& go, const PreparedComponent& c, const LazyPath& path) {
        // An object already has its transform, so that one is filled in place and other classes
        // are added.
        Component* comp = c.isTransform ? &go.GetTransform() : go.AddComponent(*c.cls);
        if (!comp) return;
        if (c.id) NoteId(*c.id, comp);
        // A negative value means the document says nothing about it. The cast is unchecked: the
        // prepared form may set this only for behaviours.
        if (c.enabled >= 0) static_cast<Behaviour*>(comp)->SetEnabled(c.enabled != 0);
        // Deferred references take their owner from here, so it must be set before any field is
        // applied and cleared afterwards.
        m_CurrentOwner = comp;
        m_Ctx.fieldPrefix.assign(*c.typeName).push_back('.');
        // The path is made only for components marked as needing it, since deferred references and
        // JSON reads take the object path from the context.
        if (c.needsPath) m_Ctx.objectPath = path.Get();
        const ClassInfo& cls = comp->GetClass();
        void* self = cls.fromRoot(comp);
        if (&cls != c.cls) {
            // Made as another class than the one prepared for: matched by name, as a JSON build does.
            m_Ctx.objectPath = path.Get();
            ReadFields(cls, self, *c.json, m_Ctx, {"type", "id", "enabled"});
        } else {
            for (const PreparedField& f : c.fields) ApplyPreparedField(f, cls, self, path);
        }
        m_Ctx.fieldPrefix.clear();
        m_CurrentOwner = nullptr;
    }

    void ApplyPreparedField(const PreparedField& f, const ClassInfo& cls, void* self, const LazyPath& path) {
        void* owner = self;
        const ClassInfo* c = &cls;
        // A field may belong to a base class, whose part can lie at another address. With two
        // upcasts the pointer goes from the class to its base and then to that one's base, where
        // the field's accessor expects it.
        for (int i = 0; i < f.upcasts; ++i, c = c->base) owner = c->upcast(owner);
        ApplyPreparedValue(f, *f.field->type, f.field->Get(owner), path);
    }

    void ApplyPreparedValue(const PreparedField& f, const TypeInfo& type, void* at, const LazyPath& path) {
        switch (f.op) {
            // Copies the stored bytes as they are, which suits only types whose bytes are their
            // whole value; others have operations of their own.
            case PreparedField::Op::Bytes: std::memcpy(at, f.bytes, f.size); return;
            case PreparedField::Op::String: *static_cast<std::string*>(at) = f.text; return;
            case PreparedField::Op::Enum: type.enumSet(at, f.enumValue); return;
            case PreparedField::Op::NullRef: type.refSet(at, nullptr); return;
            case PreparedField::Op::Asset: {
                std::string error;
                // Assets are looked up in each build, not stored in the prepared form. This may
                // load the asset; a failure is reported and leaves the field unchanged.
                if (Object* asset = m_Ctx.resolve.asset(f.text, *type.refClass(), error)) {
                    type.refSet(at, asset);
                } else {
                    m_Ctx.objectPath = path.Get();
                    m_Ctx.Error(f.Name(), error);
                }
                return;
            }
            case PreparedField::Op::DocRef: DeferRef(type, at, *f.refText, &f.Name(), f.Name()); return;
            case PreparedField::Op::List: {
                if (f.parts.size() > m_Ctx.maxListLength) break;  // read from the JSON, which reports it
                // The list gets its full size before any element is filled. Deferred references
                // keep the addresses of elements, and growing the list later could move them.
                type.listResize(at, f.parts.size());
                const TypeInfo& element = *type.element();
                for (std::size_t i = 0; i < f.parts.size(); ++i) ApplyPreparedValue(f.parts[i], element, type.listAt(at, i), path);
                return;
            }
            case PreparedField::Op::Record: ApplyPreparedRecord(f, *type.recordClass(), at, path); return;
            case PreparedField::Op::Owned: {
                void* self = f.cls->construct();
                // The field takes the new object over before it is filled. The parts are then
                // written through self, the address of the concrete class, not the root address
                // that was handed over.
                type.ownedSet(at, f.cls->toRoot(self));
                ApplyPreparedRecord(f, *f.cls, self, path);
                return;
            }
            case PreparedField::Op::NullOwned: type.ownedSet(at, nullptr); return;
            case PreparedField::Op::Copy: f.assign(at, f.value.get()); return;
            case PreparedField::Op::Read: break;
        }
        // Reached by fields marked Read and by lists over the length limit, whose case leaves the
        // switch early.
        ReadValue(type, at, *f.json, m_Ctx, f.Name());
    }

    /// The fields of a record, named under it ("m_Timing.m_InitialDelay") as a JSON read names them.
    void ApplyPreparedRecord(const PreparedField& f, const ClassInfo& cls, void* self, const LazyPath& path) {
        const std::size_t prefixSize = m_Ctx.fieldPrefix.size();
        m_Ctx.fieldPrefix.append(f.Name()).push_back('.');
        for (const PreparedField& part : f.parts) ApplyPreparedField(part, cls, self, path);
        // Cutting back to the noted length restores the prefix without a copy: "Mover." grows to
        // "Mover.m_Timing." for the parts and shrinks again, also when records are nested.
        m_Ctx.fieldPrefix.resize(prefixSize);
    }

    // Applies a list of component entries. A faulty entry is reported and skipped, so the others
    // are still checked in the same load.
    void ApplyComponents(GameObject& go, const Json& list, bool overriding, const std::string& path) {
        std::vector<std::pair<const ClassInfo*, int>> seen;  // overrides matched per class so far (a few classes)
        for (std::size_t i = 0; i < list.size(); ++i) {
            const Json& cj = list[i];
            m_Ctx.objectPath = path;
            m_Ctx.fieldPrefix.clear();
            // Named only in messages: most components have none.
            const auto slot = [i] { return "components[" + std::to_string(i) + "]"; };
            const auto typeIt = cj.is_object() ? cj.find("type") : cj.end();
            if (!cj.is_object() || typeIt == cj.end() || !typeIt->is_string()) {
                m_Ctx.Error(slot(), "a component is an object with a \"type\"");
                continue;
            }
            const std::string& typeName = typeIt->get_ref<const std::string&>();
            const ClassInfo* cls = ClassInfo::Find(typeName);
            if (!cls || !cls->IsA(Component::StaticClass())) {
                m_Ctx.Error(slot(), "unknown component type " + Quote(typeName));
                continue;
            }
            Component* comp = nullptr;
            if (cls == &Transform::StaticClass()) {
                // A transform entry fills the one the object already has, in overrides and new
                // objects alike; a second is never added.
                comp = &go.GetTransform();
            } else {
                // Overrides pair up by class and order. If the template has two components of a
                // class and the entry lists three, the first two change those and the third is
                // added.
                if (overriding) comp = NthComponentOfClass(go, *cls, NextOverrideOf(seen, cls));
                if (!comp) {
                    if (cls->IsAbstract()) {
                        m_Ctx.Error(slot(), "component type " + Quote(typeName) + " is abstract");
                        continue;
                    }
                    comp = go.AddComponent(*cls);
                    if (!comp) continue;
                }
            }
            if (const auto idIt = cj.find("id"); idIt != cj.end()) {
                if (idIt->is_string()) NoteId(idIt->get_ref<const std::string&>(), comp);
                else m_Ctx.Error(slot() + ".id", "expected a string");
            }
            if (const auto enabledIt = cj.find("enabled"); enabledIt != cj.end()) {
                // Null for components that are not behaviours; for these even a valid true or
                // false is an error.
                auto* b = comp->As<Behaviour>();
                if (!enabledIt->is_boolean() || !b) m_Ctx.Error(slot() + ".enabled", "expected true or false on a behaviour");
                else b->SetEnabled(enabledIt->get<bool>());
            }
            m_CurrentOwner = comp;
            m_Ctx.fieldPrefix.assign(typeName).push_back('.');
            ReadFields(comp->GetClass(), comp->GetClass().fromRoot(comp), cj, m_Ctx, {"type", "id", "enabled"});
            m_Ctx.fieldPrefix.clear();
            m_CurrentOwner = nullptr;
        }
    }

    static int NextOverrideOf(std::vector<std::pair<const ClassInfo*, int>>& seen, const ClassInfo* cls) {
        // Returns how many entries of this class came before: 0 the first time, when 1 is stored,
        // then 1, 2 and so on.
        for (auto& [c, n] : seen)
            if (c == cls) return n++;
        seen.emplace_back(cls, 1);
        return 0;
    }

    static Component* NthComponentOfClass(GameObject& go, const ClassInfo& cls, int n) {
        // Compares exact classes, so a derived component does not count as its base. The countdown
        // runs only on a match, because && skips it otherwise.
        for (auto& c : go.GetComponents())
            if (&c->GetClass() == &cls && n-- == 0) return c.get();
        return nullptr;
    }

    void ApplyChildren(GameObject& go, const Json& list, bool overriding, const std::string& path, int depth) {
        // Children already there (a template's) that an override may name; a new object has none.
        std::vector<Transform*> unmatched;
        // A copy of the list, so matched children can be struck off and new ones attached to the
        // object without disturbing the search.
        if (overriding) unmatched = go.GetTransform().GetChildren();
        for (const Json& cj : list) {
            if (m_Budget->exhausted) return;
            // An entry with a template always makes a new child, even if its name is already
            // there.
            if (overriding && cj.is_object() && !cj.contains("template") && cj.contains("name") && cj["name"].is_string()) {
                const std::string& name = cj["name"].get_ref<const std::string&>();
                auto match = std::find_if(unmatched.begin(), unmatched.end(), [&](Transform* t) { return t->GetGameObject().GetName() == name; });
                if (match != unmatched.end()) {
                    GameObject& child = (*match)->GetGameObject();
                    // Each child is matched once, so two entries of the same name change the first
                    // and the second child of that name; further ones are added as new.
                    unmatched.erase(match);
                    ApplyObject(child, cj, true, ChildPath(path, name), depth + 1);
                    continue;
                }
            }
            BuildObject(cj, &go.GetTransform(), path, depth + 1);
        }
    }

    Object* FindByPath(std::string_view path) const {
        const std::size_t slash = path.find('/');
        const std::string_view first = path.substr(0, slash);
        for (GameObject* root : m_Roots) {
            // Several roots may share a name. When the rest of the path is not found under one,
            // the search goes on to the next, so for "Door/Hinge" the first "Door" that has a
            // "Hinge" wins.
            if (root->GetName() != first) continue;
            if (slash == std::string::npos) return root;
            if (Transform* t = root->GetTransform().Find(path.substr(slash + 1))) return &t->GetGameObject();
        }
        return nullptr;
    }

    // Turns "key" or "key:Type" into an object that fits the field. The key is tried as an id
    // first and then as a path, so an id hides an object whose path reads the same.
    Object* Resolve(const std::string& refText, const ClassInfo& want, std::string& error) const {
        std::string_view key = refText, typeName;
        // Splits at the last colon, so an id may contain colons itself if a type follows: "a:b:T"
        // is key "a:b" and type "T".
        if (auto colon = key.rfind(':'); colon != std::string_view::npos) {
            typeName = key.substr(colon + 1);
            key = key.substr(0, colon);
        }
        Object* target = nullptr;
        if (const Ref<Object>* noted = m_Ids.Find(key)) target = noted->Get();
        if (!target) target = FindByPath(key);
        if (!target) {
            error = "no object or component with id or path " + Quote(key) + " in this document";
            return nullptr;
        }
        GameObject* go = target->As<GameObject>();
        // The cast relies on ids being noted only for game objects and components, and on paths
        // giving only game objects.
        if (!go) go = &static_cast<Component*>(target)->GetGameObject();
        if (!typeName.empty()) {
            const ClassInfo* cls = ClassInfo::Find(typeName);
            Component* c = cls ? go->GetComponent(*cls) : nullptr;
            if (!c) {
                error = Quote(key) + " has no component of type " + Quote(typeName);
                return nullptr;
            }
            target = c;
        }
        // Tries the target itself, then its game object, then a component of the wanted class on
        // that object. An entry can thus name an object although the field wants one of its
        // components, or the other way round.
        if (target->IsA(want)) return target;
        if (GameObject::StaticClass().IsA(want)) return go;
        if (want.IsA(Component::StaticClass()))
            if (Component* c = go->GetComponent(want)) return c;
        error = Quote(refText) + " is not (and has no) " + std::string(want.name);
        return nullptr;
    }

    ReadContext m_Ctx;
    World& m_World;
    Scene* m_Scene;
    int m_Depth;  // of templates
    LoadBudget m_OwnBudget;
    // Must be declared before the two start marks: members are initialised in this order, and the
    // marks read the budget's sizes through this pointer.
    LoadBudget* m_Budget;
    int m_BaseHierarchyDepth;  // of this document's root in the built tree
    IdTable m_Ids;
    std::size_t m_PendingStart;  // this builder's references in m_Budget->pending
    std::size_t m_PlacesStart;
    std::vector<GameObject*> m_Roots;
    Ref<Object> m_CurrentOwner;
    bool m_TemplateErrors = false;
};

void DestroyDetached(World& world, const std::vector<GameObject*>& roots) {
    // Roots that are already dead are passed over, so none is destroyed twice.
    for (GameObject* go : roots)
        if (go && go->IsAlive()) world.DestroyNow(go);
}

}  // namespace

// Builds all the objects of a scene or none. On success roots holds the detached top objects for
// the caller to attach; on failure it is left as it was.
bool BuildSceneObjects(const ContentDocument& doc, Scene& scene, ContentReport& report, std::vector<GameObject*>& roots) {
    World& world = scene.GetWorld();
    DocumentBuilder builder(world, report, doc.GetSource(), &scene);
    const Json& root = doc.GetJson();
    ReadContext& ctx = builder.GetContext();
    if (!root.is_object() || !root.contains("objects") || !root["objects"].is_array()) {
        ctx.Error("objects", "a scene is an object with a list \"objects\"");
    } else {
        for (auto it = root.begin(); it != root.end(); ++it)
            if (!IsOneOf(it.key(), {"objects", "name"})) ctx.Error(NameForMessage(it.key()), "unknown scene key (expected objects, name)");
        // All the roots are built before references are resolved, so objects of different trees
        // can refer to each other.
        for (const Json& o : root["objects"]) builder.BuildObject(o, nullptr, "");
        builder.ResolveRefs();
    }
    // Entries that were in the report before this call count as well, so a caller must pass a
    // clean one to get a scene.
    if (builder.HasErrors() || !report.IsClean()) {
        DestroyDetached(world, builder.GetRoots());
        return false;
    }
    roots = builder.GetRoots();
    return true;
}

// The shared path of the instantiation functions. Without a parent the object goes to the active
// scene of the current world; with one, to the parent's scene and world.
static GameObject* InstantiateImpl(const std::string& name, Transform* parent, const vec3* position, const quat* rotation) {
    World& world = parent ? parent->GetWorld() : World::Current();
    Scene* scene = parent ? parent->GetGameObject().GetScene() : world.GetScenes().GetActive();
    ContentReport report;
    DocumentBuilder builder(world, report, name + ".template.json", scene);
    // Built without a parent, so a faulty template never shows up in the live tree and can be
    // destroyed as a whole.
    GameObject* go = builder.BuildTemplateInstance(name, nullptr, "", name);
    if (!go || builder.HasErrors() || !report.IsClean()) {
        report.LogAll();
        if (go) DestroyDetached(world, {go});
        return nullptr;
    }
    Transform& t = go->GetTransform();
    // Set while the object has no parent, when local and world values are the same. Only then is
    // it attached, and the flag passed to SetParent below is true just when a position was given.
    if (position) t.SetLocalPosition(*position);
    if (rotation) t.SetLocalRotation(*rotation);
    if (parent) {
        t.SetParent(parent, position != nullptr);
    } else {
        world.AttachRoot(*go, scene);
    }
    // Attaching can end the object's life, so a dead one is returned as null.
    return go->IsAlive() ? go : nullptr;
}

GameObject* Instantiate(const TemplateRef& templ, Transform* parent) {
    if (!RS_CHECK(templ.IsSet(), "cannot instantiate an empty template reference")) return nullptr;
    return InstantiateImpl(templ.GetName(), parent, nullptr, nullptr);
}

GameObject* Instantiate(const TemplateRef& templ, const vec3& position, const quat& rotation, Transform* parent) {
    if (!RS_CHECK(templ.IsSet(), "cannot instantiate an empty template reference")) return nullptr;
    return InstantiateImpl(templ.GetName(), parent, &position, &rotation);
}

GameObject* InstantiateByName(const std::string& templateName, Transform* parent) { return InstantiateImpl(templateName, parent, nullptr, nullptr); }

// --- writing ----------------------------------------------------------------------------------

namespace {

void AssignIds(const GameObject& go, std::unordered_map<const Object*, std::string>& ids) {
    // The size is read before the new entry is inserted, and one count serves both kinds. An
    // object with two components gets "o0", "c1" and "c2", and its first child "o3", so no id
    // occurs twice.
    ids[&go] = "o" + std::to_string(ids.size());
    for (auto& c : go.GetComponents()) ids[c.get()] = "c" + std::to_string(ids.size());
    for (Transform* child : go.GetTransform().GetChildren()) AssignIds(child->GetGameObject(), ids);
}

// Writes an object and its children in the form that BuildObject reads. The default tag, layer 0
// and the active state are left out, as a new object is taken to have them. Each object written
// must already have an entry in ids, since at() throws otherwise.
Json WriteObjectJson(const GameObject& go, const std::unordered_map<const Object*, std::string>& ids, WriteContext& ctx) {
    Json out = Json::object();
    out["name"] = go.GetName();
    out["id"] = ids.at(&go);
    if (go.GetTag() != "Untagged") out["tag"] = go.GetTag();
    if (go.GetLayer() != 0) {
        const auto layerName = go.GetWorld().GetProjectSettings().LayerToName(go.GetLayer());
        // A layer without a name is written as its number, which the reader accepts too.
        out["layer"] = layerName.empty() ? Json(go.GetLayer()) : Json(std::string(layerName));
    }
    if (!go.IsActiveSelf()) out["active"] = false;
    const Transform& t = go.GetTransform();
    out["position"] = WriteValue(*TypeOfField<vec3>(), &t.GetLocalPosition(), ctx);
    out["rotation"] = WriteValue(*TypeOfField<quat>(), &t.GetLocalRotation(), ctx);
    out["scale"] = WriteValue(*TypeOfField<vec3>(), &t.GetLocalScale(), ctx);
    Json comps = Json::array();
    for (auto& c : go.GetComponents()) {
        // The transform is already written as position, rotation and scale.
        if (c->IsA<Transform>() || !c->IsAlive()) continue;
        Json cj = Json::object();
        cj["type"] = std::string(c->GetClass().name);
        cj["id"] = ids.at(c.get());
        if (auto* b = c->As<Behaviour>(); b && !b->IsEnabled()) cj["enabled"] = false;
        const Json fields = WriteFields(c->GetClass(), c->GetClass().fromRoot(c.get()), ctx);
        for (auto it = fields.begin(); it != fields.end(); ++it) cj[it.key()] = it.value();
        comps.push_back(std::move(cj));
    }
    if (!comps.empty()) out["components"] = std::move(comps);
    Json children = Json::array();
    for (Transform* child : t.GetChildren()) children.push_back(WriteObjectJson(child->GetGameObject(), ids, ctx));
    if (!children.empty()) out["children"] = std::move(children);
    return out;
}

}  // namespace

Json WriteObject(const GameObject& root) {
    std::unordered_map<const Object*, std::string> ids;
    // The whole tree gets its ids before anything is written, because a reference may point to an
    // object that comes later.
    AssignIds(root, ids);
    WriteContext ctx;
    const ProjectSettings* settings = &root.GetWorld().GetProjectSettings();
    ctx.layerName = [settings](int layer) { return settings->LayerToName(layer); };
    ctx.nameRef = [&ids, &root](const Object& target) -> Json {
        // A transform is named by its object (the document has no entry for transforms).
        const Object* named = target.IsA<Transform>() ? &static_cast<const Transform&>(target).GetGameObject() : &target;
        // References within the tree become ids, so that a copy points at its own objects. One
        // that leads outside is written as null, with a warning.
        if (auto it = ids.find(named); it != ids.end()) return Json{{"ref", it->second}};
        Log::Warning("a reference from " + root.GetPath() + " to an object outside it is not written");
        return nullptr;
    };
    return WriteObjectJson(root, ids, ctx);
}

// Copies by writing the original to JSON and building that, so only what the writer puts out
// reaches the copy, and references to objects outside the original become null.
GameObject* Clone(const GameObject& original, Transform* parent) {
    World& world = original.GetWorld();
    Scene* scene = parent ? parent->GetGameObject().GetScene() : original.GetScene();
    ContentReport report;
    const std::string source = "clone of " + original.GetPath();
    const Json written = WriteObject(original);  // its ids and references are read until ResolveRefs
    DocumentBuilder builder(world, report, source, scene);
    GameObject* go = builder.BuildObject(written, nullptr, "");
    builder.ResolveRefs();
    // Both checks are needed: a root can exist although one of its fields or references failed,
    // and such a copy is destroyed instead of returned incomplete.
    if (!go || builder.HasErrors()) {
        report.LogAll();
        DestroyDetached(world, builder.GetRoots());
        return nullptr;
    }
    // The copy joins the live tree last, when its fields and references are complete.
    if (parent) go->GetTransform().SetParent(parent, false);
    else world.AttachRoot(*go, scene);
    return go;
}

}  // namespace engine
