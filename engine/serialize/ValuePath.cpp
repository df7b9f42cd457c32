/*
 * Turns a text path into an object, component and field name, and reads the value it names from
 * the loaded scenes as JSON. Parse checks the form of the text, CheckTypes checks the names
 * against the class registry without needing a scene, and Read looks up the live object on each
 * call, so no pointer is kept between reads. Engine values such as a position are tried before
 * reflected fields, in both CheckTypes and Read.
 */
#include "engine/serialize/ValuePath.h"

#include <array>
#include <functional>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/serialize/FieldPath.h"
#include "engine/serialize/Json.h"

namespace engine {

namespace {

Json Vec3Json(const vec3& v) { return Json::array({FloatToJson(v.x), FloatToJson(v.y), FloatToJson(v.z)}); }

struct TransformValue {
    std::string_view name;
    vec3 (*get)(const Transform&);
};
// Serves the check and the read alike, so a row added here is accepted by both. The array size has
// to grow with it.
constexpr std::array<TransformValue, 6> kTransformValues = {{
    {"position", [](const Transform& t) { return t.GetPosition(); }},
    {"localPosition", [](const Transform& t) { return t.GetLocalPosition(); }},
    {"rotation", [](const Transform& t) { return t.GetEulerAngles(); }},
    {"localRotation", [](const Transform& t) { return t.GetLocalEulerAngles(); }},
    {"localScale", [](const Transform& t) { return t.GetLocalScale(); }},
    {"lossyScale", [](const Transform& t) { return t.GetLossyScale(); }},
}};

const TransformValue* FindTransformValue(std::string_view name) {
    for (const TransformValue& v : kTransformValues)
        if (v.name == name) return &v;
    return nullptr;
}

bool IsGameObjectValue(std::string_view name) { return name == "activeSelf" || name == "activeInHierarchy"; }

/// The engine's own values of a component (not reflected fields); false when `field` is none.
bool ReadEngineValue(const Component& c, const std::string& field, Json& out) {
    if (const auto* t = c.As<Transform>())
        if (const TransformValue* v = FindTransformValue(field)) {
            out = Vec3Json(v->get(*t));
            return true;
        }
    if (const auto* b = c.As<Behaviour>(); b && field == "enabled") {
        out = b->IsEnabled();
        return true;
    }
    return false;
}

// The counterpart of ReadEngineValue for a class without an instance. The two must accept the same
// names, or CheckTypes and Read would disagree.
bool HasEngineValue(const ClassInfo& cls, const std::string& field) {
    if (cls.IsA(Transform::StaticClass()) && FindTransformValue(field)) return true;
    return cls.IsA(Behaviour::StaticClass()) && field == "enabled";
}

}  // namespace

GameObject* FindObjectByPath(std::string_view path) {
    if (path.empty() || !World::HasCurrent()) return nullptr;
    // For "Runner/Movement" the slash is at 6, giving the root "Runner" and the remainder
    // "Movement". Without a slash, substr takes the whole path as the root name.
    const std::size_t slash = path.find('/');
    const std::string_view root = path.substr(0, slash);
    for (const auto& scene : World::Current().GetScenes().GetLoaded())
        for (GameObject* go : scene->GetRootObjects()) {
            if (!go || go->GetName() != root) continue;
            if (slash == std::string_view::npos) return go;
            // A root with the right name but no such child does not end the search: a later root
            // of the same name, in this scene or the next, may still match.
            if (Transform* t = go->GetTransform().Find(path.substr(slash + 1))) return &t->GetGameObject();
        }
    return nullptr;
}

bool ValuePath::Parse(std::string_view text, ValuePath& out, std::string& error) {
    // Clears what an earlier parse left. After a failure the result may be partly filled, so it
    // should not be used.
    out = ValuePath{};
    const auto bad = [&](const std::string& why) {
        error = "\"" + std::string(text) + "\": " + why + " (expected ObjectPath or ObjectPath:Component.field)";
        return false;
    };
    // The last colon divides the text, so an object name may hold one when a component follows:
    // "A:B:Transform.position" names the object "A:B".
    const std::size_t colon = text.rfind(':');
    const std::string_view object = text.substr(0, colon);
    if (object.empty()) return bad("no object path");
    if (object.front() == '/' || object.back() == '/' || object.find("//") != std::string_view::npos) return bad("an empty name in the object path");
    out.m_Object = std::string(object);
    if (colon == std::string_view::npos) return true;
    const std::string_view rest = text.substr(colon + 1);
    // The first dot ends the component name, and later dots stay in the field: "Foo.a.b" gives
    // "Foo" and "a.b".
    const std::size_t dot = rest.find('.');
    if (dot == std::string_view::npos || dot == 0 || dot + 1 == rest.size()) return bad("after \":\" comes Component.field");
    out.m_Component = std::string(rest.substr(0, dot));
    out.m_Field = std::string(rest.substr(dot + 1));
    std::string fieldError;
    if (!CheckFieldPathSyntax(out.m_Field, fieldError)) return bad(fieldError);
    return true;
}

std::string ValuePath::CheckTypes() const {
    if (m_Component.empty()) return {};
    // Handled before the class lookup because these values belong to the object itself and not to
    // a component.
    if (m_Component == "GameObject")
        return IsGameObjectValue(m_Field) ? std::string() : "a GameObject offers activeSelf and activeInHierarchy, not \"" + m_Field + "\"";
    const ClassInfo* cls = ClassInfo::Find(m_Component);
    if (!cls) return "there is no component type \"" + m_Component + "\"";
    if (!cls->IsA(Component::StaticClass())) return "\"" + m_Component + "\" is not a component type";
    if (HasEngineValue(*cls, m_Field)) return {};
    std::string error;
    return CheckFieldPath(*cls, m_Field, error) ? std::string() : error;
}

ValuePath::Status ValuePath::Read(Json& out, std::string& why) const {
    GameObject* go = FindObjectByPath(m_Object);
    if (!go) {
        why = "no object \"" + m_Object + "\" in the loaded scenes";
        return Status::NoObject;
    }
    if (m_Component.empty()) {
        out = Vec3Json(go->GetTransform().GetPosition());
        return Status::Found;
    }
    if (m_Component == "GameObject") {
        if (!IsGameObjectValue(m_Field)) {
            // CheckTypes supplies the message here. It cannot be empty, since it applies the same
            // name test that has just failed.
            why = CheckTypes();
            return Status::NoValue;
        }
        out = m_Field == "activeSelf" ? go->IsActiveSelf() : go->IsActiveInHierarchy();
        return Status::Found;
    }
    const ClassInfo* cls = ClassInfo::Find(m_Component);
    // An unknown class name and a component the object lacks both end as NoComponent.
    Component* c = cls ? go->GetComponent(*cls) : nullptr;
    if (!c) {
        why = "\"" + m_Object + "\" has no " + m_Component;
        return Status::NoComponent;
    }
    if (ReadEngineValue(*c, m_Field, out)) return Status::Found;
    // Fields are looked up through the component's own class, which may derive from the one named
    // in the path. The pointer from fromRoot has to belong to that same class.
    const ClassInfo& actual = c->GetClass();
    if (!ReadFieldPath(actual, actual.fromRoot(c), m_Field, out, why)) return Status::NoValue;
    return Status::Found;
}

}  // namespace engine
