#include "engine/render/FillBar.h"

#include <algorithm>

#include "engine/core/Register.h"
#include "engine/render/MeshRenderer.h"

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
    MaterialPropertyBlock block;
    r->GetPropertyBlock(block);
    block.SetFloat("_Percent", m_EmptyValue + (m_FullValue - m_EmptyValue) * m_FillAmount);
    r->SetPropertyBlock(block);
}

}  // namespace engine
