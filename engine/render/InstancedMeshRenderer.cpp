/*
 * Ties a renderer's place in the shared instanced list to its enabled state, and resolves its
 * primitive name to mesh data and its material to one that can be drawn with.
 */
#include "engine/render/InstancedMeshRenderer.h"

#include "engine/core/Register.h"
#include "engine/render/internal/RenderRegistry.h"

namespace engine {

RS_REGISTER(InstancedMeshRenderer, "InstancedMeshRenderer") {
    b.Field<&InstancedMeshRenderer::m_Mesh>("m_Mesh");
    b.Field<&InstancedMeshRenderer::m_Material>("m_Material");
    b.Field<&InstancedMeshRenderer::m_FaceCamera>("m_FaceCamera");
}

InstancedMeshRenderer::InstancedMeshRenderer() = default;
InstancedMeshRenderer::~InstancedMeshRenderer() = default;

void InstancedMeshRenderer::Awake() {
    // Mesh data set before Awake wins; the stored name is looked up only when there is none.
    if (!m_Mesh.empty() && !m_MeshData) SetPrimitive(std::string_view(m_Mesh));
}

void InstancedMeshRenderer::OnEnable() {
    render_internal::RenderRegistry::Add(render_internal::RenderRegistry::Get().instanced, this);
}
void InstancedMeshRenderer::OnDisable() {
    render_internal::RenderRegistry::Remove(render_internal::RenderRegistry::Get().instanced, this);
}

void InstancedMeshRenderer::SetPrimitive(PrimitiveType type) {
    m_MeshData = GetPrimitiveMesh(type);
    // Written back so the registered name field agrees with the mesh in use.
    m_Mesh = std::string(PrimitiveName(type));
}

bool InstancedMeshRenderer::SetPrimitive(std::string_view name) {
    const auto type = PrimitiveFromName(name, "InstancedMeshRenderer", *this);
    // An unrecognised name leaves the current mesh and name as they were and returns false.
    if (type) SetPrimitive(*type);
    return type.has_value();
}

const Material& InstancedMeshRenderer::GetRenderMaterial() const {
    if (const Material* m = m_Material.Get()) return *m;
    return Material::GetDefault();
}

}  // namespace engine
