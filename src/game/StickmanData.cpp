/*
 * Registers the data of one stickman level with the engine under the name "StickmanData", pairing
 * each member with the text name it is known by.
 */
#include "game/StickmanData.h"

#include "engine/core/Register.h"

// The text names stand apart from the C++ identifiers: renaming a member does not change its
// string, and changing a string changes the registered name even if the member stays the same.
RS_REGISTER(StickmanData, "StickmanData") {
    b.Field<&StickmanData::m_IsEnemy>("m_IsEnemy");
    b.Field<&StickmanData::m_StickmanHealth>("m_StickmanHealth");
    b.Field<&StickmanData::m_StickmanScaleMultiplier>("m_StickmanScaleMultiplier");
    b.Field<&StickmanData::m_ColliderSize>("m_ColliderSize");
    b.Field<&StickmanData::m_StickmanMuscleValue>("m_StickmanMuscleValue");
    b.Field<&StickmanData::m_HitDamage>("m_HitDamage");
    b.Field<&StickmanData::m_DecreaseSpeed>("m_DecreaseSpeed");
    b.Field<&StickmanData::m_BulletDamage>("m_BulletDamage");
    b.Field<&StickmanData::m_BulletPrefab>("m_BulletPrefab");
    b.Field<&StickmanData::m_WaveAttack>("m_WaveAttack");
    b.Field<&StickmanData::m_FireSpeed>("m_FireSpeed");
    b.Field<&StickmanData::m_LowPercentValue>("m_LowPercentValue");
    b.Field<&StickmanData::m_HighPercentValue>("m_HighPercentValue");
    b.Field<&StickmanData::m_ShakeIntensity>("m_ShakeIntensity");
    b.Field<&StickmanData::m_ShakeDuration>("m_ShakeDuration");
    b.Field<&StickmanData::m_StickmanMaterialList>("m_StickmanMaterialList");
}
