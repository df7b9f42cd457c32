/*
 * Keeps a scene's root list in order while roots come and go. A root is found through its stored
 * slot, which counts only if the list holds that object there. Removal leaves a null that
 * CloseHoles later squeezes out, rewriting the slots.
 */
#include "engine/core/Scene.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Register.h"

namespace engine {

RS_REGISTER(Scene, "Scene") {}

namespace {
std::uint64_t g_StructureChanges = 0;  // for the whole process, so no two scenes share a version
}

void Scene::NoteStructureChange() { m_StructureVersion = ++g_StructureChanges; }

// Returns the live list: removing a root while iterating over it can leave nulls or shift entries.
const std::vector<GameObject*>& Scene::GetRootObjects() const {
    CloseHoles();
    return m_Roots;
}

void Scene::AddRoot(GameObject* go) {
    if (go->m_RootSlot < m_Roots.size() && m_Roots[go->m_RootSlot] == go) return;  // already a root here
    go->m_RootSlot = m_Roots.size();
    m_Roots.push_back(go);
    NoteStructureChange();
}

void Scene::RemoveRoot(GameObject* go) {
    const std::size_t slot = go->m_RootSlot;
    if (slot >= m_Roots.size() || m_Roots[slot] != go) return;
    // With 40 roots, the 21st removal closes up (42 > 40), leaving 19.
    m_Roots[slot] = nullptr;
    go->m_RootSlot = GameObject::kNoRootSlot;
    NoteStructureChange();
    // Closing up when holes are half the list keeps a run of removals linear overall.
    if (++m_Holes > 16 && m_Holes * 2 > m_Roots.size()) CloseHoles();
}

void Scene::MoveRoot(GameObject* go, int index) {
    // Must precede reading the slot, which it may rewrite.
    CloseHoles();
    const std::size_t slot = go->m_RootSlot;
    if (slot >= m_Roots.size() || m_Roots[slot] != go) return;
    m_Roots.erase(m_Roots.begin() + static_cast<std::ptrdiff_t>(slot));
    // Counted after the erase: moving A to 2 in A B C D gives B C A D.
    const auto at = std::min(static_cast<std::size_t>(std::max(index, 0)), m_Roots.size());
    m_Roots.insert(m_Roots.begin() + static_cast<std::ptrdiff_t>(at), go);
    for (std::size_t i = std::min(slot, at); i < m_Roots.size(); ++i) m_Roots[i]->m_RootSlot = i;
    NoteStructureChange();
}

void Scene::CloseHoles() const {
    if (m_Holes == 0) return;
    std::size_t kept = 0;
    for (GameObject* go : m_Roots)
        if (go) {
            go->m_RootSlot = kept;
            m_Roots[kept++] = go;
        }
    m_Roots.resize(kept);
    m_Holes = 0;
}

}  // namespace engine
