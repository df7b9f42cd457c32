#pragma once
#include "engine/core/Component.h"

namespace engine {

/// Fades and switches a whole subtree of the UI: its alpha multiplies every graphic below it,
/// and it can make the selectables below it non-interactable and their graphics transparent to
/// pointers. Nested groups multiply, unless a group ignores its parents.
class CanvasGroup : public Behaviour {
    RS_CLASS(CanvasGroup, Behaviour)
public:
    float m_Alpha = 1;
    bool m_Interactable = true;
    bool m_BlocksRaycasts = true;
    bool m_IgnoreParentGroups = false;

    float GetAlpha() const { return m_Alpha; }
    void SetAlpha(float alpha);
    void SetInteractable(bool on) { m_Interactable = on; }
    void SetBlocksRaycasts(bool on) { m_BlocksRaycasts = on; }
};

}  // namespace engine
