/*
 * Registers the block's two override lists for content and reads them by name.
 */
#include "engine/render/MaterialPropertyBlock.h"

#include "engine/core/Register.h"

namespace engine {

RS_REGISTER(MaterialPropertyBlock, "MaterialPropertyBlock") {
    b.Field<&MaterialPropertyBlock::m_Colors>("m_Colors");
    b.Field<&MaterialPropertyBlock::m_Floats>("m_Floats");
}

// A stored transparent black and a missing colour give the same result here; HasColor tells them
// apart.
Color MaterialPropertyBlock::GetColor(std::string_view name) const {
    const Color* c = m_Colors.Find(name);
    return c ? *c : Color::Clear();
}

float MaterialPropertyBlock::GetFloat(std::string_view name) const {
    const float* f = m_Floats.Find(name);
    return f ? *f : 0.f;
}

}  // namespace engine
