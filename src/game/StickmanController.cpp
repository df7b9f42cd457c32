#include "game/StickmanController.h"

#include "core/Utilities/FieldRange.h"
#include "engine/anim/Animator.h"
#include "engine/core/Register.h"

RS_REGISTER(StickmanController, "StickmanController") { b.Field<&StickmanController::m_StickmanLevel>("m_StickmanLevel"); }

void StickmanController::OnValidate() { Vorlek::Core::Utilities::FieldRange::Clamp(m_StickmanLevel, 1, 4, *this, "m_StickmanLevel"); }
