#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/render/Material.h"
#include "engine/render/MaterialPropertyBlock.h"
#include "engine/render/Mesh.h"
#include "engine/render/Primitives.h"

namespace engine {

class SkinnedMeshRenderer;
namespace render_internal {
struct RenderRegistry;
}

/// Draws a mesh with a material. Content names a primitive ("m_Mesh": "capsule") and a shared
/// material asset ("m_Material": {"asset": "Road"}); code may set any mesh. The renderer has one
/// blend shape, "bulk": at weight 100 its surface stands `m_BlendShapeBulk` world units further
/// out along its normals (muscles on the figures and the gun arm).
class MeshRenderer : public Behaviour {
    RS_CLASS(MeshRenderer, Behaviour)
public:
    MeshRenderer();
    ~MeshRenderer() override;

    std::string m_Mesh;
    Ref<Material> m_Material;
    MaterialPropertyBlock m_PropertyBlock;
    float m_BlendShapeWeight = 0;
    float m_BlendShapeBulk = 0.05f;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    void SetMesh(std::shared_ptr<Mesh> mesh) { m_MeshData = std::move(mesh); }
    const std::shared_ptr<Mesh>& GetMesh() const { return m_MeshData; }
    void SetPrimitive(PrimitiveType type);
    /// False (and logged) for an unknown name; the mesh is then left as it was.
    bool SetPrimitive(std::string_view name);

    /// This renderer's own material: a copy of the shared one made on the first call; changes to
    /// it touch this renderer only.
    Material* GetMaterial();
    /// The material shared with other renderers (null when none is set); changes to it touch all.
    Material* GetSharedMaterial() const { return m_Material.Get(); }
    /// Draws with `material` (shared) from now on, dropping this renderer's own copy.
    void SetSharedMaterial(Material* material);
    /// Gives this renderer its own copy of `source` and returns it.
    Material* SetMaterialInstance(const Material& source);
    bool HasMaterialInstance() const { return m_Instance != nullptr; }

    void SetPropertyBlock(const MaterialPropertyBlock& block) { m_PropertyBlock = block; }
    void GetPropertyBlock(MaterialPropertyBlock& out) const { out = m_PropertyBlock; }
    bool HasPropertyBlock() const { return !m_PropertyBlock.IsEmpty(); }
    void ClearPropertyBlock() { m_PropertyBlock.Clear(); }

    /// Blend shape 0 is the only one; its weight is kept within 0..100.
    void SetBlendShapeWeight(int index, float weight);
    float GetBlendShapeWeight(int index) const;
    int GetBlendShapeCount() const { return 1; }

    // What drawing uses (a part of a skinned renderer draws with its owner's settings).
    const Material& GetRenderMaterial() const;
    const MaterialPropertyBlock& GetRenderBlock() const;
    /// A property as drawn: the property block's value, else the material's, else `fallback`.
    Color GetRenderColor(int propertyId, const Color& fallback) const;
    float GetRenderFloat(int propertyId, float fallback) const;
    Color GetRenderColor(std::string_view name, const Color& fallback) const { return GetRenderColor(ShaderProperty::ToId(name), fallback); }
    float GetRenderFloat(std::string_view name, float fallback) const { return GetRenderFloat(ShaderProperty::ToId(name), fallback); }
    /// World units the surface moves out along its normals now.
    float GetRenderBulk() const;
    /// The object whose space the fill shader measures in.
    const Transform& GetFillSpace() const;
    SkinnedMeshRenderer* GetSkin() const;

private:
    friend struct render_internal::RenderRegistry;
    friend class SkinnedMeshRenderer;
    int m_RegistrySlot = -1;
    std::shared_ptr<Mesh> m_MeshData;
    std::unique_ptr<Material> m_Instance;
    Ref<SkinnedMeshRenderer> m_Skin;
};

}  // namespace engine
