#include "engine/render/FillBar.h"

#include <algorithm>

#include "engine/core/Register.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ShaderProperty.h"

namespace engine {

RS_REGISTER(FillBar, "FillBar") {
    b.Field<&FillBar::m_Renderer>("m_Renderer");
    b.Field<&FillBar::m_FillAmount>("m_FillAmount");
    b.Field<&FillBar::m_EmptyValue>("m_EmptyValue");
    b.Field<&FillBar::m_FullValue>("m_FullValue");
    b.Method<&FillBar::SetFillAmount>("SetFillAmount");
}

void FillBar::Awake() {
    if (!m_Renderer) m_Renderer = GetComponent<MeshRenderer>();
    SetFillAmount(m_FillAmount);
}

void FillBar::SetFillAmount(float amount) {
    m_FillAmount = std::clamp(amount, 0.f, 1.f);
    Apply();
}

void FillBar::Apply() {
    MeshRenderer* r = m_Renderer.Get();
    if (!r) return;
    // In place: bars fill every frame, and a copy of the block would take its lists from the heap.
    static const int percent = ShaderProperty::ToId("_Percent");
    r->m_PropertyBlock.m_Floats.Set(percent, m_EmptyValue + (m_FullValue - m_EmptyValue) * m_FillAmount);
}

}  // namespace engine
