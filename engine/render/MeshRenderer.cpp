/*
 * Decides what a renderer draws with: its mesh, material, property overrides and bulk. When m_Skin
 * is set, the drawing getters turn to that skinned renderer for shared settings, so its parts look
 * like one object. Single properties are resolved by id through the block, then the material, then
 * the caller's fallback. The renderer is in the render registry only while enabled.
 */
#include "engine/render/MeshRenderer.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Register.h"
#include "engine/core/Transform.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/internal/RenderRegistry.h"

namespace engine {

RS_REGISTER(MeshRenderer, "MeshRenderer") {
    b.Field<&MeshRenderer::m_Mesh>("m_Mesh");
    b.Field<&MeshRenderer::m_Material>("m_Material");
    b.Field<&MeshRenderer::m_PropertyBlock>("m_PropertyBlock");
    b.Field<&MeshRenderer::m_BlendShapeWeight>("m_BlendShapeWeight");
    b.Field<&MeshRenderer::m_BlendShapeBulk>("m_BlendShapeBulk");
}

MeshRenderer::MeshRenderer() = default;
MeshRenderer::~MeshRenderer() = default;

void MeshRenderer::Awake() {
    m_BlendShapeWeight = std::clamp(m_BlendShapeWeight, 0.f, 100.f);
    // A mesh that code set before Awake wins over the name from content.
    if (!m_Mesh.empty() && !m_MeshData) SetPrimitive(std::string_view(m_Mesh));
}

void MeshRenderer::OnEnable() { render_internal::RenderRegistry::Add(render_internal::RenderRegistry::Get().renderers, this); }
void MeshRenderer::OnDisable() { render_internal::RenderRegistry::Remove(render_internal::RenderRegistry::Get().renderers, this); }

// Updates the name together with the mesh, so the serialized field matches what is drawn.
void MeshRenderer::SetPrimitive(PrimitiveType type) {
    m_MeshData = GetPrimitiveMesh(type);
    m_Mesh = std::string(PrimitiveName(type));
}

bool MeshRenderer::SetPrimitive(std::string_view name) {
    const auto type = PrimitiveFromName(name, "MeshRenderer", *this);
    if (type) SetPrimitive(*type);
    return type.has_value();
}

// The copy is made once and then kept, so later edits to the source no longer reach it. The
// pointer is valid until SetSharedMaterial or SetMaterialInstance discards the copy.
Material* MeshRenderer::GetMaterial() {
    if (!m_Instance) {
        const Material* source = m_Material.Get();
        if (!source && m_Skin) source = &m_Skin->GetRenderMaterial();
        m_Instance = (source ? *source : Material::GetDefault()).CreateInstance();
    }
    return m_Instance.get();
}

void MeshRenderer::SetSharedMaterial(Material* material) {
    m_Material = material;
    // GetRenderMaterial prefers the own copy, so without this reset the new shared material would
    // not show.
    m_Instance.reset();
}

Material* MeshRenderer::SetMaterialInstance(const Material& source) {
    // The new copy is complete before the old one is freed, so `source` may be this renderer's
    // current instance.
    m_Instance = source.CreateInstance();
    return m_Instance.get();
}

void MeshRenderer::SetBlendShapeWeight(int index, float weight) {
    if (index != 0) {
        Log::Warning("MeshRenderer on " + DebugPath() + ": blend shape " + std::to_string(index) + " does not exist (only 0)");
        return;
    }
    m_BlendShapeWeight = std::clamp(weight, 0.f, 100.f);
}

float MeshRenderer::GetBlendShapeWeight(int index) const { return index == 0 ? m_BlendShapeWeight : 0.f; }

const Material& MeshRenderer::GetRenderMaterial() const {
    if (m_Instance) return *m_Instance;
    if (const SkinnedMeshRenderer* skin = m_Skin.Get()) return skin->GetRenderMaterial();
    if (const Material* shared = m_Material.Get()) return *shared;
    return Material::GetDefault();
}

const MaterialPropertyBlock& MeshRenderer::GetRenderBlock() const {
    // Blocks are not merged: a single value in this renderer's own block hides the skin's whole
    // block.
    if (m_PropertyBlock.IsEmpty())
        if (const SkinnedMeshRenderer* skin = m_Skin.Get()) return skin->m_PropertyBlock;
    return m_PropertyBlock;
}

Color MeshRenderer::GetRenderColor(int propertyId, const Color& fallback) const {
    // The search is per property, so a block that sets only one colour leaves the others to the
    // material.
    if (const Color* c = GetRenderBlock().m_Colors.Find(propertyId)) return *c;
    if (const Color* c = GetRenderMaterial().m_Colors.Find(propertyId)) return *c;
    return fallback;
}

float MeshRenderer::GetRenderFloat(int propertyId, float fallback) const {
    if (const float* f = GetRenderBlock().m_Floats.Find(propertyId)) return *f;
    if (const float* f = GetRenderMaterial().m_Floats.Find(propertyId)) return *f;
    return fallback;
}

float MeshRenderer::GetRenderBulk() const {
    const SkinnedMeshRenderer* skin = m_Skin.Get();
    const float weight = skin ? skin->m_BlendShapeWeight : m_BlendShapeWeight;
    // The skin supplies the weight, but the distance at full weight is this renderer's own. Weight
    // 50 with a bulk of 0.05 gives 50 * 0.01 * 0.05 = 0.025 units. The clamp is repeated because
    // the weight fields can be written directly.
    return std::clamp(weight, 0.f, 100.f) * 0.01f * m_BlendShapeBulk;
}

SkinnedMeshRenderer* MeshRenderer::GetSkin() const { return m_Skin.Get(); }

// Parts of a skinned renderer measure in their owner's space, so one fill level runs across the
// whole figure instead of starting anew in each part.
const Transform& MeshRenderer::GetFillSpace() const {
    if (const SkinnedMeshRenderer* skin = m_Skin.Get()) return skin->GetTransform();
    return GetTransform();
}

}  // namespace engine
