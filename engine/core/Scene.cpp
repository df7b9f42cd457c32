#include "engine/core/Scene.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Register.h"

namespace engine {

RS_REGISTER(Scene, "Scene") {}

void Scene::AddRoot(GameObject* go, int index) {
    if (std::find(m_Roots.begin(), m_Roots.end(), go) != m_Roots.end()) return;
    if (index < 0 || index >= static_cast<int>(m_Roots.size())) m_Roots.push_back(go);
    else m_Roots.insert(m_Roots.begin() + index, go);
}

void Scene::RemoveRoot(GameObject* go) { m_Roots.erase(std::remove(m_Roots.begin(), m_Roots.end(), go), m_Roots.end()); }

}  // namespace engine
