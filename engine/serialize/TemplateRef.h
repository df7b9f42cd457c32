/*
 * A value type holding a template's name, where the empty name means no reference, with the TypeOf
 * specialisation that gives field code its JSON form.
 */
#pragma once
#include <string>

#include "engine/core/ClassInfo.h"
#include "engine/core/Math.h"

namespace engine {

class GameObject;
class Transform;

/// A reference to an object template by name, written {"template": "<Name>"}.
class TemplateRef {
public:
    TemplateRef() = default;
    // Explicit, so a plain string does not silently become a reference.
    explicit TemplateRef(std::string name) : m_Name(std::move(name)) {}
    const std::string& GetName() const { return m_Name; }
    bool IsSet() const { return !m_Name.empty(); }
    explicit operator bool() const { return IsSet(); }
    friend bool operator==(const TemplateRef&, const TemplateRef&) = default;

private:
    std::string m_Name;
};

template <>
struct TypeOf<TemplateRef> {
    static const TypeInfo* Get();
};

}  // namespace engine
