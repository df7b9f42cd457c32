/*
 * Turns a template document into a tree of prepared objects, components and fields that later
 * builds can apply. PrepareTemplate starts a Preparer at the root object; it recurses through
 * children, hands each component to PrepareComponent, and lets PrepareField pick an operation for
 * each field value, going down into lists and records. Faults are treated in two ways: one in an
 * object or component key returns false up the whole chain and yields null, while one inside a
 * field's value only leaves that field to be read from JSON. Much of the result points into the
 * document's JSON, so the result holds the document as well.
 */
#include "engine/serialize/PreparedTemplate.h"

#include <cstring>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/ProjectSettings.h"
#include "engine/core/Register.h"
#include "engine/core/Transform.h"
#include "engine/serialize/AnimationCurve.h"
#include "engine/serialize/ContentLoader.h"
#include "engine/serialize/TemplateRef.h"

namespace engine {

bool PreparedField::NeedsPath() const {
    // A list or record needs the path as soon as one part at any depth does, so a single reference
    // inside a list is enough.
    if (op == Op::DocRef || op == Op::Read) return true;
    for (const PreparedField& part : parts)
        if (part.NeedsPath()) return true;
    return false;
}

namespace {

/// The size of a value that a successful read overwrites whole, whatever it held (0 for kinds
/// that are read on each build).
std::size_t PlainSize(TypeKind kind) {
    // Each type listed here must fit the 16 bytes of PreparedField::bytes and be fit for copying
    // as raw bytes, because PrepareField reads it straight into that buffer.
    switch (kind) {
        case TypeKind::Bool: return sizeof(bool);
        case TypeKind::Int8: return sizeof(std::int8_t);
        case TypeKind::UInt8: return sizeof(std::uint8_t);
        case TypeKind::Int16: return sizeof(std::int16_t);
        case TypeKind::UInt16: return sizeof(std::uint16_t);
        case TypeKind::Int32: return sizeof(std::int32_t);
        case TypeKind::UInt32: return sizeof(std::uint32_t);
        case TypeKind::Int64: return sizeof(std::int64_t);
        case TypeKind::UInt64: return sizeof(std::uint64_t);
        case TypeKind::Float: return sizeof(float);
        case TypeKind::Double: return sizeof(double);
        case TypeKind::Vec2: return sizeof(glm::vec2);
        case TypeKind::Vec3: return sizeof(glm::vec3);
        case TypeKind::Vec4: return sizeof(glm::vec4);
        case TypeKind::Quat: return sizeof(glm::quat);
        case TypeKind::Color: return sizeof(Color);
        case TypeKind::LayerMask: return sizeof(LayerMask);
        // Strings, enums, references, lists and the other kinds get 0, which sends them to their
        // own branches in PrepareField.
        default: return 0;
    }
}

/// A value of a type read by its own function that overwrites it whole when the read is clean,
/// read once into `f` to be copied into each build.
template <class T>
bool ReadToCopy(const TypeInfo& type, const Json& v, const ReadResolvers& resolvers, const std::string& source, PreparedField& f) {
    // The result says whether the type matched, not whether the read worked: false lets the caller
    // try the next type, and true with `op` unchanged means the value had a fault.
    if (&type != TypeOf<T>::Get()) return false;
    auto value = std::make_shared<T>();
    ContentReport report;
    ReadContext ctx(report, source, resolvers);
    ReadValue(type, value.get(), v, ctx, "");
    if (!report.IsClean() || ctx.HasErrors()) return true;  // a fault: read on each build, which reports it
    f.op = PreparedField::Op::Copy;
    // The shared pointer to const void still destroys the value as a T, since the deleter was
    // fixed when it was made.
    f.value = std::move(value);
    // `value` has lost its type, so this function carries T with it. It assigns, so `to` must
    // point at a living T.
    f.assign = [](void* to, const void* from) { *static_cast<T*>(to) = *static_cast<const T*>(from); };
    return true;
}

/// The field named `key` as ClassInfo::FindField finds it, with the number of base classes
/// between `cls` and the class that declares it.
const FieldInfo* FindFieldOf(const ClassInfo& cls, std::string_view key, int& upcasts) {
    // The search runs from the class itself towards its bases, so a field of a derived class hides
    // a base field of the same name. A field declared two bases up gives upcasts 2.
    upcasts = 0;
    for (const ClassInfo* c = &cls; c; c = c->base, ++upcasts)
        for (const FieldInfo& f : c->fields)
            if (f.name == key) return &f;
    return nullptr;
}

// Walks one document. It holds its settings, resolvers and source name by reference, so they must
// outlive it.
class Preparer {
public:
    Preparer(const ProjectSettings& settings, const ReadResolvers& resolvers, const std::string& source)
        : m_Settings(settings), m_Resolvers(resolvers), m_Source(source) {}

    /// False when the JSON build of `j` would report a fault of the document itself.
    bool PrepareObject(const Json& j, PreparedObject& out) {
        if (!j.is_object()) return false;
        const auto nameIt = j.find("name");
        // A name that is not a string is passed over here; for an object without a template the
        // key loop below then refuses it.
        if (nameIt != j.end() && nameIt->is_string()) out.name = nameIt->get_ref<const std::string&>();
        out.createName = out.name.empty() ? "GameObject" : out.name;
        out.json = &j;
        if (const auto templateIt = j.find("template"); templateIt != j.end()) {
            // Tested before the other keys, because in an instance of a template they are
            // overrides and are not checked here.
            if (!templateIt->is_string()) return false;
            out.templateName = &templateIt->get_ref<const std::string&>();
            return true;  // the rest overrides the instance, read from the JSON as in a JSON build
        }
        // Noted in the loop and prepared after it, so a fault in the object's own keys ends the
        // work before any component or child is walked.
        const Json* components = nullptr;
        const Json* children = nullptr;
        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string_view key = it.key();
            const Json& v = it.value();
            PreparedProperty p;
            if (key == "name") {
                if (!v.is_string()) return false;
                if (out.createName == v.get_ref<const std::string&>()) continue;  // made with it
                // Reached when the name is the empty string: the object is made as "GameObject"
                // and must then be renamed to "".
                p.op = PreparedProperty::Op::Rename;
                p.text = &v.get_ref<const std::string&>();
            } else if (key == "id") {
                if (!v.is_string()) return false;
                p.op = PreparedProperty::Op::Id;
                p.text = &v.get_ref<const std::string&>();
            } else if (key == "tag") {
                // The tag must exist in the project settings, so the prepared form depends on them
                // as well as on the document.
                if (!v.is_string() || !m_Settings.HasTag(v.get_ref<const std::string&>())) return false;
                p.op = PreparedProperty::Op::Tag;
                p.text = &v.get_ref<const std::string&>();
            } else if (key == "layer") {
                p.op = PreparedProperty::Op::Layer;
                // A number must be a whole one from 0 to 31, so 32, -1 and 2.0 are all refused.
                if (v.is_string()) p.layer = m_Settings.NameToLayer(v.get_ref<const std::string&>());
                else if (v.is_number_unsigned() && v.get<std::uint64_t>() < 32) p.layer = static_cast<int>(v.get<std::uint64_t>());
                else return false;
                // Only a name can get here with a negative layer, when NameToLayer finds none for
                // it.
                if (p.layer < 0) return false;
            } else if (key == "active") {
                if (!v.is_boolean()) return false;
                p.op = PreparedProperty::Op::Active;
                p.active = v.get<bool>();
            } else if (key == "position") {
                p.op = PreparedProperty::Op::Position;
                if (!ReadPlain(*TypeOfField<vec3>(), &p.v, v)) return false;
            } else if (key == "rotation") {
                p.op = PreparedProperty::Op::Rotation;
                if (!ReadPlain(*TypeOfField<quat>(), &p.q, v)) return false;
            } else if (key == "scale") {
                p.op = PreparedProperty::Op::Scale;
                // Scale may be one number for all axes, so 2 becomes (2, 2, 2); anything that is
                // not a number must read as a vector.
                float uniform = 0;
                if (!v.is_number()) {
                    if (!ReadPlain(*TypeOfField<vec3>(), &p.v, v)) return false;
                } else if (NumberToFloat(v, uniform)) {
                    p.v = vec3(uniform);
                } else {
                    return false;
                }
            } else if (key == "components") {
                if (!v.is_array()) return false;
                components = &v;
                continue;
            } else if (key == "children") {
                if (!v.is_array()) return false;
                children = &v;
                continue;
            } else {
                return false;  // an unknown object key
            }
            // Properties keep the order of their keys in the JSON. Components, children and a name
            // already used for creation have continued past this point.
            out.properties.push_back(p);
        }
        if (components) {
            out.components.reserve(components->size());
            for (const Json& cj : *components)
                if (!PrepareComponent(cj, out.components.emplace_back())) return false;
        }
        if (children) {
            out.children.reserve(children->size());
            for (const Json& cj : *children)
                if (!PrepareObject(cj, out.children.emplace_back())) return false;
        }
        return true;
    }

private:
    bool PrepareComponent(const Json& cj, PreparedComponent& out) {
        const auto typeIt = cj.is_object() ? cj.find("type") : cj.end();
        if (!cj.is_object() || typeIt == cj.end() || !typeIt->is_string()) return false;
        out.typeName = &typeIt->get_ref<const std::string&>();
        out.cls = ClassInfo::Find(*out.typeName);
        // An unknown class, or one that is not a component, makes the whole document unprepared,
        // as does an abstract class other than Transform.
        if (!out.cls || !out.cls->IsA(Component::StaticClass())) return false;
        out.isTransform = out.cls == &Transform::StaticClass();
        if (!out.isTransform && out.cls->IsAbstract()) return false;
        out.json = &cj;
        for (auto it = cj.begin(); it != cj.end(); ++it) {
            const std::string& key = it.key();
            const Json& v = it.value();
            if (key == "type") continue;
            if (key == "id") {
                if (!v.is_string()) return false;
                out.id = &v.get_ref<const std::string&>();
                continue;
            }
            if (key == "enabled") {
                // Only a Behaviour can be enabled or disabled; on any other component the key is a
                // fault.
                if (!v.is_boolean() || !out.cls->IsA(Behaviour::StaticClass())) return false;
                out.enabled = v.get<bool>() ? 1 : 0;
                continue;
            }
            // The reference stays valid while the field is prepared, because nested values go into
            // its own `parts` and not into this vector.
            PreparedField& f = out.fields.emplace_back();
            f.field = FindFieldOf(*out.cls, key, f.upcasts);
            if (!f.field) return false;  // an unknown field
            f.key = &key;
            f.json = &v;
            PrepareField(*f.field->type, v, f);
            // Gathered once here, so a build can learn whether the component needs a path without
            // walking its fields.
            out.needsPath = out.needsPath || f.NeedsPath();
        }
        return true;
    }

    /// What a build does with the value `v` of a field of `type`.
    void PrepareField(const TypeInfo& type, const Json& v, PreparedField& f) {
        // The starting choice, replaced only once a branch has fully succeeded. A value that fits
        // no branch, or fails in one, is therefore read from its JSON on each build.
        f.op = PreparedField::Op::Read;
        if (const std::size_t size = PlainSize(type.kind); size > 0) {
            // A value with a fault stays a JSON read: each build reports it as a JSON build does.
            if (ReadPlain(type, f.bytes, v)) {
                f.op = PreparedField::Op::Bytes;
                f.size = static_cast<std::uint8_t>(size);
            }
        } else if (type.kind == TypeKind::String) {
            if (v.is_string()) {
                f.op = PreparedField::Op::String;
                f.text = v.get_ref<const std::string&>();
            }
        } else if (type.kind == TypeKind::Enum) {
            // Accepts a member's name or its number. A number that matches no member, like an
            // unknown name, stays a JSON read.
            std::int64_t value = 0;
            if ((v.is_string() && type.enumInfo->ValueOf(v.get_ref<const std::string&>(), value)) ||
                (v.is_number_integer() && type.enumInfo->NameOf(value = v.get<std::int64_t>()))) {
                f.op = PreparedField::Op::Enum;
                f.enumValue = value;
            }
        } else if (type.kind == TypeKind::Ref) {
            // The same tests as a JSON read of a reference, in the same order.
            if (v.is_null()) {
                f.op = PreparedField::Op::NullRef;
            } else if (v.is_object() && v.size() == 1 && v.contains("asset") && v["asset"].is_string()) {
                // Without an asset resolver the field stays a JSON read. The size test above means
                // that an object with both "asset" and "ref" is taken as a reference.
                if (m_Resolvers.asset) {
                    f.op = PreparedField::Op::Asset;
                    f.text = v["asset"].get<std::string>();
                }
            } else if (v.is_object() && v.contains("ref") && v["ref"].is_string()) {
                f.op = PreparedField::Op::DocRef;
                f.refText = &v.find("ref")->get_ref<const std::string&>();
            }
        } else if (type.kind == TypeKind::List) {
            if (v.is_array()) {
                const TypeInfo& element = *type.element();
                // Sized before the loop, so the reference to each element stays valid while its
                // own parts are filled.
                f.parts.resize(v.size());
                for (std::size_t i = 0; i < v.size(); ++i) {
                    PreparedField& e = f.parts[i];
                    // Set before the element is prepared, because a nested list builds its names
                    // from it: element 2 of m_Grid[1] becomes m_Grid[1][2].
                    e.path = f.Name() + "[" + std::to_string(i) + "]";
                    e.json = &v[i];
                    PrepareField(element, v[i], e);
                }
                // The list is prepared even if some elements are not; only those elements are read
                // from JSON on each build.
                f.op = PreparedField::Op::List;
            }
        } else if (type.kind == TypeKind::Record) {
            // When PrepareFields fails it may leave some parts behind. They do not count, because
            // `op` is still Read and the whole record is read from its JSON.
            if (v.is_object() && PrepareFields(*type.recordClass(), v, false, f.parts)) f.op = PreparedField::Op::Record;
        } else if (type.kind == TypeKind::Custom) {
            // The chain stops at the first type that matches, whether or not its read was clean. A
            // custom type that is neither of these stays a JSON read.
            ReadToCopy<AnimationCurve>(type, v, m_Resolvers, m_Source, f) || ReadToCopy<TemplateRef>(type, v, m_Resolvers, m_Source, f);
        } else if (type.kind == TypeKind::Owned) {
            // The same tests as a JSON read of an owned record.
            if (v.is_null()) {
                f.op = PreparedField::Op::NullOwned;
            } else if (v.is_object() && v.contains("type") && v["type"].is_string()) {
                const ClassInfo* cls = ClassInfo::Find(v["type"].get_ref<const std::string&>());
                // The class must exist, derive from the base the field declares and be concrete,
                // and each key other than "type" must be one of its fields. Otherwise the value
                // stays a JSON read.
                if (cls && cls->IsA(*type.ownedBase()) && !cls->IsAbstract() && PrepareFields(*cls, v, true, f.parts)) {
                    f.op = PreparedField::Op::Owned;
                    f.cls = cls;
                }
            }
        }
    }

    /// The fields of a record of `cls` (without its "type" when `typed`); false when a key is no
    /// field of it (the record is then read from its JSON, which reports it).
    bool PrepareFields(const ClassInfo& cls, const Json& v, bool typed, std::vector<PreparedField>& out) {
        // Enough for every key; a typed record uses one place fewer because "type" is skipped.
        out.reserve(v.size());
        for (auto it = v.begin(); it != v.end(); ++it) {
            const std::string& key = it.key();
            if (typed && key == "type") continue;
            PreparedField& f = out.emplace_back();
            f.field = FindFieldOf(cls, key, f.upcasts);
            // Unlike an unknown key directly in a component, this does not stop the document from
            // being prepared: the caller just leaves this record as a JSON read.
            if (!f.field) return false;
            f.key = &key;
            f.json = &it.value();
            PrepareField(*f.field->type, it.value(), f);
        }
        return true;
    }

    /// Reads a plain value as a build would; false when that read reports a fault.
    bool ReadPlain(const TypeInfo& type, void* value, const Json& v) {
        // The report is thrown away, as only its being clean matters here. When the read fails,
        // `value` may hold part of a result, and the callers do not use it.
        ContentReport report;
        ReadContext ctx(report, m_Source, m_Resolvers);
        ReadValue(type, value, v, ctx, "");
        return report.IsClean() && !ctx.HasErrors();
    }

    const ProjectSettings& m_Settings;
    const ReadResolvers& m_Resolvers;
    const std::string& m_Source;
};

}  // namespace

std::shared_ptr<const PreparedTemplate> PrepareTemplate(const std::shared_ptr<const ContentDocument>& document, const ProjectSettings& settings,
                                                        const ReadResolvers& resolvers) {
    if (!document) return nullptr;
    auto prepared = std::make_shared<PreparedTemplate>();
    // Keys, texts and nodes in the tree are pointers into this document's JSON, so the document
    // must live as long as the prepared form.
    prepared->document = document;
    Preparer preparer(settings, resolvers, document->GetSource());
    // On a fault the partly filled tree is dropped whole, so a caller gets either a complete
    // prepared form or null.
    if (!preparer.PrepareObject(document->GetJson(), prepared->root)) return nullptr;
    return prepared;
}

}  // namespace engine
