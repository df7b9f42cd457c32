#pragma once
// A value in the loaded scenes named by text, as tools name it (--watch):
//
//   "Runner/Movement"                        the object's world position
//   "Runner/Movement:Transform.position"     a value of one of its components
//   "GameManager:GameManager.m_State"        a reflected field (see FieldPath.h for the path)
//
// The object path runs from a root object's name down through children, as content references
// write it; the first match in the loaded scenes wins (load order, then hierarchy order). Besides
// reflected fields a component offers the engine's own values:
//   Transform   position, localPosition, rotation, localRotation (Euler angles in degrees),
//               localScale, lossyScale   (position and rotation are in the world)
//   GameObject  activeSelf, activeInHierarchy   ("Path:GameObject.activeSelf")
//   Behaviour   enabled   (any behaviour class)
#include <string>
#include <string_view>

#include "engine/core/ClassInfo.h"

namespace engine {

class GameObject;

/// The object at `path` ("Root/Child/Grandchild") in the loaded scenes, active or not; null
/// when there is none.
GameObject* FindObjectByPath(std::string_view path);

class ValuePath {
public:
    /// Reads the text; false with `error` when it is not of the form ObjectPath or
    /// ObjectPath:Component.field.
    static bool Parse(std::string_view text, ValuePath& out, std::string& error);

    /// Why this path can never name anything (a class or field that does not exist); empty when
    /// it may, now or once its object is there.
    std::string CheckTypes() const;

    enum class Status { Found, NoObject, NoComponent, NoValue };
    /// The value now, as JSON. Anything but Found leaves `out` alone and says why in `why`.
    Status Read(Json& out, std::string& why) const;

    const std::string& GetObjectPath() const { return m_Object; }

private:
    std::string m_Object;
    std::string m_Component;  // empty: the object's world position
    std::string m_Field;
};

}  // namespace engine
