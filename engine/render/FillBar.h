#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {

class MeshRenderer;

/// A bar in the world (health, a card's fill): a quad drawn with the Fill shader, whose
/// "_Percent" this sets from a fill amount 0..1, mapped onto the renderer's own space
/// (m_EmptyValue at 0, m_FullValue at 1; a unit quad along x runs -0.5..0.5). The value goes
/// into the renderer's property block, so bars share their material. (A Billboard beside it
/// keeps the bar facing the camera.)
class FillBar : public Behaviour {
    RS_CLASS(FillBar, Behaviour)
public:
    Ref<MeshRenderer> m_Renderer;  // none: the renderer on the bar's own object
    float m_FillAmount = 1;
    float m_EmptyValue = -0.5f;
    float m_FullValue = 0.5f;

    void Awake() override;

    void SetFillAmount(float amount);
    float GetFillAmount() const { return m_FillAmount; }

private:
    void Apply();
};

}  // namespace engine
