/*
 * Registers the group's settings and setters by name, and clamps an alpha given to SetAlpha to
 * between 0 and 1; a value written straight to the field is kept as it is.
 */
#include "engine/ui/CanvasGroup.h"

#include <algorithm>

#include "engine/core/Register.h"

namespace engine {

RS_REGISTER(CanvasGroup, "CanvasGroup") {
    b.Field<&CanvasGroup::m_Alpha>("m_Alpha");
    b.Field<&CanvasGroup::m_Interactable>("m_Interactable");
    b.Field<&CanvasGroup::m_BlocksRaycasts>("m_BlocksRaycasts");
    b.Field<&CanvasGroup::m_IgnoreParentGroups>("m_IgnoreParentGroups");
    b.Method<&CanvasGroup::SetAlpha>("SetAlpha");
    b.Method<&CanvasGroup::SetInteractable>("SetInteractable");
    b.Method<&CanvasGroup::SetBlocksRaycasts>("SetBlocksRaycasts");
}

void CanvasGroup::SetAlpha(float alpha) { m_Alpha = std::clamp(alpha, 0.f, 1.f); }

}  // namespace engine
