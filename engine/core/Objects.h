#pragma once
// Object creation, destruction and lookup in the current world.
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace engine {

/// Destroys at the end of the frame, or after `delaySeconds` of scaled time.
inline void Destroy(Object* object, float delaySeconds = 0) { World::Current().Destroy(object, delaySeconds); }
/// Destroys now (hooks run now, handles read empty at once).
inline void DestroyNow(Object* object) { World::Current().DestroyNow(object); }

/// The first component of type T in the loaded scenes (scene load order, then hierarchy order).
template <class T>
T* FindObjectOfType(bool includeInactive = false) {
    return static_cast<T*>(World::Current().FindComponent(T::StaticClass(), includeInactive));
}

template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
    std::vector<Component*> found;
    World::Current().FindComponents(T::StaticClass(), includeInactive, found);
    std::vector<T*> out;
    out.reserve(found.size());
    for (Component* c : found) out.push_back(static_cast<T*>(c));
    return out;
}

inline GameObject* FindWithTag(std::string_view tag) { return World::Current().FindWithTag(tag); }
inline std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) {
    std::vector<GameObject*> out;
    World::Current().FindAllWithTag(tag, out);
    return out;
}

}  // namespace engine
