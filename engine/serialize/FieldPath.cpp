/*
 * Turns a textual field path such as "m_Points[2].x" into a value inside a reflected object,
 * written as JSON. The path is first split into steps, then the steps are followed through the
 * reflection data, with a cursor holding the type and address reached so far. The same walk serves
 * two uses: with an instance it reads live data, and with a null instance it checks the path
 * against types alone. Failures return false, and the walk's messages quote the part of the path
 * already passed.
 */
#include "engine/serialize/FieldPath.h"

#include <cctype>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/serialize/Json.h"

namespace engine {

namespace {

// One parsed piece of a path: "m_Points[2].x" becomes the name m_Points, the index 2 and the name
// x.
struct Step {
    bool isIndex = false;
    std::string name;       // a field or vector component
    std::size_t index = 0;  // a list element
};

// The cast matters: isalnum is undefined for a negative char, which a non-ASCII byte can be.
bool IsNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// The path must begin with a name, and after that only ".name" or "[digits]" may follow, so "",
// "a..b", "a." and "a[1]b" are all refused. On failure `steps` may hold the pieces read so far.
bool SplitPath(std::string_view path, std::vector<Step>& steps, std::string& error) {
    std::size_t i = 0;
    auto name = [&]() -> bool {
        const std::size_t start = i;
        while (i < path.size() && IsNameChar(path[i])) ++i;
        if (i == start) return false;
        steps.push_back(Step{false, std::string(path.substr(start, i - start)), 0});
        return true;
    };
    auto bad = [&] {
        error = "\"" + std::string(path) + "\" is not a field path (fields joined by \".\", list elements as [index])";
        return false;
    };
    if (!name()) return bad();
    while (i < path.size()) {
        if (path[i] == '.') {
            ++i;
            if (!name()) return bad();
        } else if (path[i] == '[') {
            const std::size_t start = ++i;
            while (i < path.size() && std::isdigit(static_cast<unsigned char>(path[i]))) ++i;
            // At most nine digits are accepted, so the largest index is 999999999, which fits even
            // a 32-bit unsigned long and keeps std::stoul from throwing.
            if (i == start || i >= path.size() || path[i] != ']' || i - start > 9) return bad();
            steps.push_back(Step{true, {}, std::stoul(std::string(path.substr(start, i - start)))});
            ++i;
        } else {
            return bad();
        }
    }
    return true;
}

/// The float components a vector-like value has, and the index of `name` among them (-1: none).
int ComponentIndex(TypeKind kind, const std::string& name) {
    static constexpr std::string_view kXyzw = "xyzw", kRgba = "rgba";
    if (name.size() != 1) return -1;
    int count = 0;
    std::string_view letters = kXyzw;
    switch (kind) {
        case TypeKind::Vec2: count = 2; break;
        case TypeKind::Vec3: count = 3; break;
        case TypeKind::Vec4:
        case TypeKind::Quat: count = 4; break;
        case TypeKind::Color: count = 4, letters = kRgba; break;
        default: return -1;
    }
    // Searching only the first `count` letters keeps "z" from matching on a Vec2, where just "xy"
    // is searched.
    const std::size_t at = letters.substr(0, static_cast<std::size_t>(count)).find(name[0]);
    return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

/// Where a walk along the path has got to. `value` is null in a check without an instance.
struct Cursor {
    const TypeInfo* type = nullptr;
    const void* value = nullptr;
    int component = -1;  // a vector component was the last step
    bool unknown = false; // the rest is known only on a live instance (an owned record's class)
};

// Moves the cursor to a named field. `where` is put in front of the error, so a nested failure
// reads like "m_Stats (Stats has no field "hp"" until the caller adds the closing bracket.
bool FindIn(const ClassInfo& cls, const void* self, const std::string& field, const std::string& where, Cursor& at, std::string& error) {
    void* owner = nullptr;
    const FieldInfo* f = cls.FindField(field, const_cast<void*>(self), &owner);
    if (!f) {
        error = where + std::string(cls.name) + " has no field \"" + field + "\"";
        return false;
    }
    at.type = f->type;
    // The value is read through the owner FindField reports, not through `self`; without an
    // instance only the type advances.
    at.value = self ? f->Get(owner) : nullptr;
    return true;
}

// Follows the steps from `cls`. A null `self` leaves `at.value` null throughout, which turns off
// the checks that need live data.
bool Walk(const ClassInfo& cls, const void* self, std::string_view path, Cursor& at, std::string& error) {
    std::vector<Step> steps;
    if (!SplitPath(path, steps, error)) return false;
    if (!FindIn(cls, self, steps.front().name, "", at, error)) return false;
    std::string walked = steps.front().name;
    for (std::size_t s = 1; s < steps.size(); ++s) {
        const Step& step = steps[s];
        const TypeInfo& type = *at.type;
        // A vector component ends the path: "m_Pos.x.y" fails here with "m_Pos.x is a number".
        if (at.component >= 0) {
            error = walked + " is a number; it has nothing inside";
            return false;
        }
        if (step.isIndex) {
            if (type.kind != TypeKind::List) {
                error = walked + " is not a list";
                return false;
            }
            // The length is known only on a live list, so a check without an instance accepts any
            // index.
            if (at.value && step.index >= type.listSize(at.value)) {
                error = walked + " has " + std::to_string(type.listSize(at.value)) + " elements, no [" + std::to_string(step.index) + "]";
                return false;
            }
            at.value = at.value ? type.listAt(const_cast<void*>(at.value), step.index) : nullptr;
            at.type = type.element();
            walked += "[" + std::to_string(step.index) + "]";
            continue;
        }
        if (type.kind == TypeKind::Record) {
            if (!FindIn(*type.recordClass(), at.value, step.name, walked + " (", at, error)) {
                error += ")";
                return false;
            }
        } else if (type.kind == TypeKind::Owned) {
            // Later steps are accepted with no more than their syntax checked.
            if (!at.value) {
                at.unknown = true;  // its class is the live record's
                return true;
            }
            Reflected* r = type.ownedGet(at.value);
            if (!r) {
                error = walked + " is empty";
                return false;
            }
            const ClassInfo& owned = r->GetClass();
            // FindIn takes an untyped pointer, so the Reflected pointer is first converted by the
            // record's own class.
            if (!FindIn(owned, owned.fromRoot(r), step.name, walked + " (", at, error)) {
                error += ")";
                return false;
            }
        } else if (const int c = ComponentIndex(type.kind, step.name); c >= 0) {
            // Type and value stay on the whole vector; ReadFieldPath later picks out the single
            // float.
            at.component = c;
        } else {
            error = walked + " (" + std::string(type.name) + ") has no \"" + step.name + "\"";
            return false;
        }
        walked += "." + step.name;
    }
    return true;
}

float ComponentOf(TypeKind kind, const void* value, int c) {
    switch (kind) {
        case TypeKind::Vec2: return (*static_cast<const vec2*>(value))[c];
        case TypeKind::Vec3: return (*static_cast<const vec3*>(value))[c];
        case TypeKind::Vec4: return (*static_cast<const vec4*>(value))[c];
        case TypeKind::Quat: return (*static_cast<const quat*>(value))[c];
        case TypeKind::Color: {
            const Color& col = *static_cast<const Color*>(value);
            // The order must match kRgba, since `c` is an index into those letters.
            const float v[4] = {col.r, col.g, col.b, col.a};
            return v[c];
        }
        default: return 0;
    }
}

// Names a GameObject by its path and a component by its object's path plus ":" and its class name;
// other targets become JSON null.
Json RefByPath(const Object& target) {
    if (const auto* go = target.As<GameObject>()) return Json{{"ref", go->GetPath()}};
    if (const auto* c = target.As<Component>()) return Json{{"ref", c->GetGameObject().GetPath() + ":" + std::string(c->GetClass().name)}};
    return nullptr;
}

}  // namespace

bool CheckFieldPathSyntax(std::string_view path, std::string& error) {
    std::vector<Step> steps;
    return SplitPath(path, steps, error);
}

bool CheckFieldPath(const ClassInfo& cls, std::string_view path, std::string& error) {
    Cursor at;
    return Walk(cls, nullptr, path, at, error);
}

bool ReadFieldPath(const ClassInfo& cls, const void* self, std::string_view path, Json& out, std::string& error) {
    Cursor at;
    // Null is refused first because Walk would take it as a check and could succeed with no value
    // to read. `out` is written only after the walk succeeds.
    if (!self || !Walk(cls, self, path, at, error)) return false;
    if (at.component >= 0) {
        out = FloatToJson(ComponentOf(at.type->kind, at.value, at.component));
        return true;
    }
    WriteContext ctx;
    ctx.nameRef = &RefByPath;
    out = WriteValue(*at.type, at.value, ctx);
    return true;
}

}  // namespace engine
