/*
 * Keeps the table of reflected classes by name and does the lookups and conversions that let
 * content reach fields, methods and enum values through text. Classes enter through Register, and
 * a name clash is parked until CheckUniqueNames reports it. The registry holds pointers to the
 * ClassInfo objects and views of their names, so both must stay alive while it is used.
 * InvokeMethod joins several parts: FindMethod walks up the bases, the argument is converted or
 * cast with CastObjectTo, and the stored function runs on the declaring class's pointer.
 */
#include "engine/core/ClassInfo.h"

#include <algorithm>
#include <unordered_map>

#include "engine/core/Check.h"
#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/PersistentEvent.h"

namespace engine {

namespace {
struct Registry {
    std::unordered_map<std::string_view, const ClassInfo*> byName;
    std::vector<const ClassInfo*> all;
    // Classes registered under a name already taken; reported at start-up (registration runs
    // during static initialisation, before any log or handler is set up).
    std::vector<const ClassInfo*> duplicates;
};
Registry& GetRegistry() {
    // Built on first use, so a registration during static initialisation finds it ready whichever
    // source file is initialised first.
    static Registry r;
    return r;
}
}  // namespace

void ClassInfo::SetBase(const ClassInfo* baseClass) {
    base = baseClass;
    depth = base ? base->depth + 1 : 0;
    ancestry = {};
    if (!base) return;
    ancestry = base->ancestry;
    // The base's own table lacks the base itself, so it is added at its depth. For a root A, B on
    // A and C on B, C gets depth 2 with A in slot 0 and B in slot 1. A base at depth 16 or more
    // has no slot, and IsA walks the chain for it.
    if (base->depth < kAncestryDepth) ancestry[base->depth] = base;
}

const ClassInfo& Reflected::StaticClass() {
    static const ClassInfo info = [] {
        ClassInfo c;
        c.name = "Reflected";
        c.kind = ClassKind::PolymorphicRecord;
        c.fromRoot = [](Reflected* r) -> void* { return r; };
        c.toRoot = [](void* self) -> Reflected* { return static_cast<Reflected*>(self); };
        return c;
    }();
    return info;
}

void ClassInfo::Register(const ClassInfo& info) {
    auto& r = GetRegistry();
    auto [it, inserted] = r.byName.emplace(info.name, &info);
    // Registering the same ClassInfo again changes nothing; a different one under a taken name
    // stays out of both byName and All().
    if (!inserted && it->second != &info) {
        r.duplicates.push_back(&info);
        return;
    }
    if (inserted) r.all.push_back(&info);
}

bool ClassInfo::CheckUniqueNames() {
    auto& r = GetRegistry();
    std::vector<const ClassInfo*> duplicates;
    // Emptying the shared list before reporting is what makes each clash reported once: a second
    // call finds none and returns true.
    duplicates.swap(r.duplicates);
    for (const ClassInfo* c : duplicates)
        RS_CHECK_FAILED("two classes are registered under the type name \"" + std::string(c->name) +
                        "\"; content can reach only the first (rename one in its RS_REGISTER)");
    return duplicates.empty();
}

const ClassInfo* ClassInfo::Find(std::string_view typeName) {
    auto& r = GetRegistry();
    auto it = r.byName.find(typeName);
    return it == r.byName.end() ? nullptr : it->second;
}

const std::vector<const ClassInfo*>& ClassInfo::All() { return GetRegistry().all; }

const FieldInfo* ClassInfo::FindField(std::string_view fieldName, void* self, void** fieldOwner) const {
    for (const FieldInfo& f : fields)
        if (f.name == fieldName) {
            if (fieldOwner) *fieldOwner = self;
            return &f;
        }
    // Own fields are searched first, so a field here hides a base field of the same name. The
    // pointer goes through upcast at each step because a base part may sit at another address, and
    // access expects the declaring class.
    return base ? base->FindField(fieldName, upcast(self), fieldOwner) : nullptr;
}

const MethodInfo* ClassInfo::FindMethod(std::string_view methodName, void* self, void** methodOwner) const {
    for (const MethodInfo& m : methods)
        if (m.name == methodName) {
            if (methodOwner) *methodOwner = self;
            return &m;
        }
    return base ? base->FindMethod(methodName, upcast(self), methodOwner) : nullptr;
}

MethodArg MethodArg::FromObject(Object* target) {
    MethodArg a;
    a.kind = Kind::Object;
    auto holder = std::make_shared<MethodArgObject>();
    holder->ref = target;
    a.object = std::move(holder);
    return a;
}

MethodArg MethodArg::FromVec2(glm::vec2 value) {
    MethodArg a;
    a.kind = Kind::Vec2;
    a.v = value;
    return a;
}

Object* MethodArg::GetObject() const { return kind == Kind::Object && object ? object->ref.Get() : nullptr; }

void* CastObjectTo(Object& object, const ClassInfo& wanted) {
    if (object.GetClass().IsA(wanted)) return wanted.fromRoot(&object);
    // From here the search covers the whole scene object: a component stands for the one it sits
    // on, so a sibling component can be the result.
    GameObject* go = object.As<GameObject>();
    if (!go)
        if (auto* component = object.As<Component>()) go = &component->GetGameObject();
    if (!go) return nullptr;
    if (GameObject::StaticClass().IsA(wanted)) return wanted.fromRoot(go);
    if (Component* c = go->GetComponent(wanted)) return wanted.fromRoot(c);
    return nullptr;
}

bool InvokeMethod(Reflected& target, std::string_view method, const MethodArg& arg) {
    const ClassInfo& cls = target.GetClass();
    void* owner = nullptr;
    const MethodInfo* m = cls.FindMethod(method, cls.fromRoot(&target), &owner);
    if (!m) return false;
    MethodArg converted = arg;
    if (m->arg == MethodArg::Kind::Object) {
        if (arg.kind != MethodArg::Kind::Object) return false;
        // The copied argument may carry a pointer from elsewhere; clearing it makes an empty or
        // destroyed object arrive as null.
        converted.objectAsParameter = nullptr;
        if (Object* o = arg.GetObject()) {
            converted.objectAsParameter = m->argClass ? CastObjectTo(*o, *m->argClass()) : nullptr;
            if (!converted.objectAsParameter) return false;  // an object of another kind
        }
    } else if (m->arg != arg.kind) {
        // Numbers convert between integer and float; anything else must match.
        if (m->arg == MethodArg::Kind::Int && arg.kind == MethodArg::Kind::Float) converted.i = static_cast<std::int64_t>(arg.f);
        else if (m->arg == MethodArg::Kind::Float && arg.kind == MethodArg::Kind::Int) converted.f = static_cast<double>(arg.i);
        else if (m->arg != MethodArg::Kind::None) return false;
        // A method without a parameter accepts an argument of any kind and ignores it. A float
        // passed to an integer method loses its fraction, so 2.9 arrives as 2.
        converted.kind = m->arg;
    }
    m->invoke(owner, converted);
    return true;
}

const std::string* EnumInfo::NameOf(std::int64_t value) const {
    for (size_t i = 0; i < values.size(); ++i)
        if (values[i] == value) return &names[i];
    // Several members may share a value; the loop above then gives the name listed first.
    return nullptr;
}

bool EnumInfo::ValueOf(std::string_view n, std::int64_t& out) const {
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == n) {
            out = values[i];
            return true;
        }
    return false;
}

namespace detail {

EnumInfo MakeEnumInfo(std::string_view enumName, std::string_view joined, std::vector<std::int64_t> values) {
    EnumInfo info;
    info.name = enumName;
    size_t start = 0;
    // The bound includes joined.size() so the last part is handled like the others. For "A, B" the
    // first pass takes "A" and sets start to 2; the second finds no comma, trims " B" and sets
    // start to 5, past the size of 4, which ends the loop.
    while (start <= joined.size()) {
        size_t comma = joined.find(',', start);
        if (comma == std::string_view::npos) comma = joined.size();
        std::string_view part = joined.substr(start, comma - start);
        while (!part.empty() && (part.front() == ' ' || part.front() == '\n' || part.front() == '\t')) part.remove_prefix(1);
        while (!part.empty() && (part.back() == ' ' || part.back() == '\n' || part.back() == '\t')) part.remove_suffix(1);
        if (!part.empty()) info.names.emplace_back(part);
        start = comma + 1;
    }
    info.values = std::move(values);
    // NameOf and ValueOf use an index from one list in the other, so both must have the same
    // length; the values decide it.
    if (info.names.size() != info.values.size()) info.names.resize(info.values.size());
    return info;
}

const TypeInfo* PrimitiveType(TypeKind kind, std::string_view name) {
    // Callers keep the returned pointers, which stay valid because an unordered_map does not move
    // its elements when it grows. The kind alone is the key, so the name given in the first call
    // for a kind stays.
    static std::unordered_map<int, TypeInfo> types;
    auto [it, inserted] = types.try_emplace(static_cast<int>(kind));
    if (inserted) {
        it->second.kind = kind;
        it->second.name = name;
    }
    return &it->second;
}

}  // namespace detail
}  // namespace engine
