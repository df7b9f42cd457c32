#pragma once
#include <memory>
#include <string_view>

#include "engine/core/ClassInfo.h"
#include "engine/core/DataAsset.h"
#include "engine/render/MaterialProperties.h"

namespace engine {

/// The built-in shaders. Every surface shader multiplies "_BaseColor" by the vertex colour.
///  - Lit: ambient light + the main directional light, then the scene's linear fog.
///  - Unlit: the colour as it is (fogged).
///  - Fill: lit; past "_Percent" along "_FillAxis" of the renderer's own space it takes
///    "_EmptyColor" instead (health bars, figures that drain).
///  - Sky: the gradient behind everything (RenderSettings' sky material); "_TopColor",
///    "_BottomColor", "_Intensity", "_Saturation", "_HorizonHeight", "_GradientHeight".
///  - VerticalFog: a see-through fog sheet, thicker with view distance; colour
///    "Color_58E0201D", density "Vector1_BF525535" (the names the levels' fog material uses).
enum class ShaderKind { Lit, Unlit, Fill, Sky, VerticalFog };

/// A material: a shader and its named colour and float properties. Authored as a data asset
///   { "type": "Material", "m_Shader": "Lit", "m_Colors": { "_BaseColor": "#FF8800" },
///     "m_Floats": { "_Percent": 1 } }
/// and shared by every renderer that names it; a renderer's GetMaterial() gives it its own copy.
class Material : public DataAsset {
    RS_CLASS(Material, DataAsset)
public:
    Material();

    ShaderKind m_Shader = ShaderKind::Lit;
    /// Alpha-blended, drawn after the opaque objects from back to front without writing depth.
    bool m_Transparent = false;
    /// Both faces drawn (leaves, signs, ribbons seen from below).
    bool m_DoubleSided = false;
    ColorProperties m_Colors;
    FloatProperties m_Floats;

    void SetColor(std::string_view name, const Color& value) { m_Colors.Set(name, value); }
    /// The colour, or transparent black when the material has none of that name.
    Color GetColor(std::string_view name) const;
    void SetFloat(std::string_view name, float value) { m_Floats.Set(name, value); }
    /// The float, or 0 when the material has none of that name.
    float GetFloat(std::string_view name) const;
    bool HasProperty(std::string_view name) const;

    /// A copy with its own properties, named "<name> (Instance)".
    std::unique_ptr<Material> CreateInstance() const;
    /// White lit material of the current world, used by renderers that name none.
    static Material& GetDefault();
    bool IsTransparent() const { return m_Transparent || m_Shader == ShaderKind::VerticalFog; }
};

}  // namespace engine

RS_ENUM(engine::ShaderKind, Lit, Unlit, Fill, Sky, VerticalFog)
