/*
 * Looks up a material's named properties with fixed fallbacks, copies materials, and creates a
 * default material for each world on first demand.
 */
#include "engine/render/Material.h"

#include "engine/core/Register.h"
#include "engine/core/World.h"

namespace engine {

RS_REGISTER(Material, "Material") {
    b.Field<&Material::m_Shader>("m_Shader");
    b.Field<&Material::m_Transparent>("m_Transparent");
    b.Field<&Material::m_DoubleSided>("m_DoubleSided");
    b.Field<&Material::m_Colors>("m_Colors");
    b.Field<&Material::m_Floats>("m_Floats");
}

// The constructor sets this one property, so a material whose content names no base colour still
// draws white.
Material::Material() { m_Colors.Set(props::BaseColor(), Color::White()); }

Color Material::GetColor(std::string_view name) const {
    const Color* c = m_Colors.Find(name);
    return c ? *c : Color::Clear();
}

float Material::GetFloat(std::string_view name) const {
    const float* f = m_Floats.Find(name);
    return f ? *f : 0.f;
}

bool Material::HasProperty(std::string_view name) const {
    const int id = ShaderProperty::ToId(name);
    return m_Colors.Find(id) || m_Floats.Find(id);
}

// Copies field by field into a fresh material, so a field added to the class must be added here
// too. The property lists are copied by value, which keeps later edits apart.
std::unique_ptr<Material> Material::CreateInstance() const {
    auto copy = std::make_unique<Material>();
    copy->SetName(GetName() + " (Instance)");
    copy->m_Shader = m_Shader;
    copy->m_Transparent = m_Transparent;
    copy->m_DoubleSided = m_DoubleSided;
    copy->m_Colors = m_Colors;
    copy->m_Floats = m_Floats;
    return copy;
}

namespace {
struct DefaultMaterial {
    std::unique_ptr<Material> material;
};
}  // namespace

Material& Material::GetDefault() {
    // The slot lives in the current world's statics. Editing the returned material changes it for
    // every renderer of that world that falls back to it.
    auto& slot = World::Current().Statics<DefaultMaterial>().material;
    if (!slot) {
        slot = std::make_unique<Material>();
        slot->SetName("Default");
    }
    return *slot;
}

}  // namespace engine
