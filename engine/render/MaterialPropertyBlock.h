#pragma once
#include <string_view>

#include "engine/core/ClassInfo.h"
#include "engine/render/MaterialProperties.h"

namespace engine {

/// Per-renderer overrides of material properties, without copying the material: a renderer with
/// a block draws its (shared) material with the block's values where the block has them.
/// Content writes it on a renderer as "m_PropertyBlock": { "m_Colors": { "_BaseColor": "#F80" } }.
class MaterialPropertyBlock {
    RS_RECORD(MaterialPropertyBlock)
public:
    ColorProperties m_Colors;
    FloatProperties m_Floats;

    void SetColor(std::string_view name, const Color& value) { m_Colors.Set(name, value); }
    void SetFloat(std::string_view name, float value) { m_Floats.Set(name, value); }
    /// The colour, or transparent black when the block has none of that name.
    Color GetColor(std::string_view name) const;
    float GetFloat(std::string_view name) const;
    bool HasColor(std::string_view name) const { return m_Colors.Find(name) != nullptr; }
    bool HasFloat(std::string_view name) const { return m_Floats.Find(name) != nullptr; }
    bool IsEmpty() const { return m_Colors.IsEmpty() && m_Floats.IsEmpty(); }
    void Clear() {
        m_Colors.Clear();
        m_Floats.Clear();
    }
};

}  // namespace engine
