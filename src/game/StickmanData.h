#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/ClassInfo.h"
#include "engine/core/DataAsset.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/render/Material.h"
#include "engine/serialize/TemplateRef.h"

/// The data of one stickman level, shared by friendly and enemy stickmen (one asset per level
/// and side). A stickman's list holds one per level and one more whose m_StickmanMuscleValue is
/// the muscle ceiling.
class StickmanData : public engine::DataAsset {
    RS_CLASS(StickmanData, engine::DataAsset)
public:
    bool m_IsEnemy = false;
    float m_StickmanHealth = 0;              // the damage module's health at this level
    float m_StickmanScaleMultiplier = 0.1f;  // model scale 0.4 .. 0.4 + this from empty to full muscle
    engine::vec3 m_ColliderSize{0};
    std::int32_t m_StickmanMuscleValue = 0;  // the muscle threshold of this level
    float m_HitDamage = 10;                  // body-contact damage
    float m_DecreaseSpeed = 0;               // muscle lost per second while draining
    float m_BulletDamage = 10;               // base damage of the cube wave
    engine::TemplateRef m_BulletPrefab;
    engine::TemplateRef m_WaveAttack;        // the cube wave
    float m_FireSpeed = 0;                   // the attack animation's "StickmanFireSpeed"
    float m_LowPercentValue = -2.1f;         // shader value at empty health (enemies)
    float m_HighPercentValue = 2.1f;         // shader value at full health (enemies)
    float m_ShakeIntensity = 0;              // the screen shake of each attack
    float m_ShakeDuration = 0;
    std::vector<engine::Ref<engine::Material>> m_StickmanMaterialList;  // by the level loop count
};
