/*
 * Keeps both ends of the link between a figure and its parts in step: the list here and the skin
 * reference in each part.
 */
#include "engine/render/SkinnedMeshRenderer.h"

#include <algorithm>

#include "engine/core/Register.h"

namespace engine {

RS_REGISTER(SkinnedMeshRenderer, "SkinnedMeshRenderer") { b.Field<&SkinnedMeshRenderer::m_Parts>("m_Parts"); }

void SkinnedMeshRenderer::Awake() {
    MeshRenderer::Awake();
    for (auto& part : m_Parts)
        if (MeshRenderer* p = part.Get(); p && p != this) p->m_Skin = this;
}

void SkinnedMeshRenderer::AddPart(MeshRenderer& part) {
    if (&part == this) return;
    for (auto& p : m_Parts)
        if (p.Get() == &part) return;
    m_Parts.emplace_back(&part);
    part.m_Skin = this;
}

void SkinnedMeshRenderer::RemovePart(MeshRenderer& part) {
    std::erase_if(m_Parts, [&part](const Ref<MeshRenderer>& p) { return p.Get() == &part; });
    // A part that has since been given to another figure keeps its newer link.
    if (part.m_Skin.Get() == this) part.m_Skin = nullptr;
}

}  // namespace engine
