#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Primitives.h"

namespace engine {

namespace render_internal {
struct RenderRegistry;
}

/// Draws many copies of one mesh with one material in one draw call (a particle emitter's
/// billboards, a field of coins): code lists the copies, each a world transform, a colour that
/// multiplies the material's "_BaseColor", and a bulk (world units the surface stands out along
/// its normals), and changes the list whenever they move. The copies are culled, ordered and
/// drawn as one object: opaque ones among the other opaque draws (nearest first, the copies in
/// list order), see-through ones among the other see-through objects at the copies' centre.
/// With `m_FaceCamera` every copy turns to face the camera that draws it, keeping its position
/// and scale (billboards: a quad faces a camera looking along its +z).
class InstancedMeshRenderer : public Behaviour {
    RS_CLASS(InstancedMeshRenderer, Behaviour)
public:
    struct Instance {
        mat4 transform{1};
        Color color = Color::White();
        float bulk = 0;
    };

    std::string m_Mesh;
    Ref<Material> m_Material;
    bool m_FaceCamera = false;

    InstancedMeshRenderer();
    ~InstancedMeshRenderer() override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    void SetMesh(std::shared_ptr<Mesh> mesh) { m_MeshData = std::move(mesh); }
    const std::shared_ptr<Mesh>& GetMesh() const { return m_MeshData; }
    void SetPrimitive(PrimitiveType type);
    /// False (and logged) for an unknown name; the mesh is then left as it was.
    bool SetPrimitive(std::string_view name);

    /// The copies, to edit in place (keeping the vector's capacity: no allocation per frame).
    std::vector<Instance>& GetInstances() { return m_Instances; }
    const std::vector<Instance>& GetInstances() const { return m_Instances; }
    void ClearInstances() { m_Instances.clear(); }
    void AddInstance(const mat4& transform, const Color& color = Color::White(), float bulk = 0) {
        m_Instances.push_back({transform, color, bulk});
    }

    /// The material drawn with: the one set, else the default white lit one.
    const Material& GetRenderMaterial() const;

private:
    friend struct render_internal::RenderRegistry;
    int m_RegistrySlot = -1;
    std::shared_ptr<Mesh> m_MeshData;
    std::vector<Instance> m_Instances;
};

}  // namespace engine
