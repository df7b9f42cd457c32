#include "engine/ui/Shadow.h"

#include "engine/core/Register.h"

namespace engine {

RS_REGISTER(Shadow, "Shadow") {
    b.Field<&Shadow::m_EffectColor>("m_EffectColor");
    b.Field<&Shadow::m_EffectDistance>("m_EffectDistance");
    b.Field<&Shadow::m_UseGraphicAlpha>("m_UseGraphicAlpha");
}

RS_REGISTER(Outline, "Outline") {}

vec2 Outline::GetCopyOffset(int index) const {
    // Sides first, then corners at the same distance along each axis.
    static constexpr vec2 kDirections[8] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, 1}, {-1, 1}, {1, -1}, {-1, -1}};
    return kDirections[index & 7] * m_EffectDistance;
}

}  // namespace engine
