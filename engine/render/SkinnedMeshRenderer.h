#pragma once
#include <vector>

#include "engine/render/MeshRenderer.h"

namespace engine {

/// Stands in for a skinned model made of several primitive parts (a stick figure): the parts
/// listed in `m_Parts` draw with this renderer's material, property block and blend-shape
/// weight, each with its own `m_BlendShapeBulk`. Code treats the figure as one renderer: set its
/// material, its property block or its weight and every part follows. It may draw a mesh of
/// its own too.
class SkinnedMeshRenderer : public MeshRenderer {
    RS_CLASS(SkinnedMeshRenderer, MeshRenderer)
public:
    std::vector<Ref<MeshRenderer>> m_Parts;

    void Awake() override;
    void AddPart(MeshRenderer& part);
    void RemovePart(MeshRenderer& part);
};

}  // namespace engine
