#pragma once
#include <cstdint>
#include <vector>

#include "core/Data/RemoteData.h"
#include "data/Remote/RemoteVector2.h"

namespace Vorlek::Data::Remote {

/// The remotely tunable numbers, with their construction defaults. A remote "Parameters" text
/// rebuilds the whole record, so a field the text does not mention takes the default here.
class Parameters : public Core::Data::RemoteData {
    RS_RECORD_DERIVED(Parameters, Core::Data::RemoteData)
public:
    bool m_IsDebug = false;
    bool m_DebugConsole = false;
    std::int32_t m_TargetFrame = 60;
    float m_SavePeriod = 60;  // seconds between periodic saves
    std::int32_t m_StartLoopLevel = 3;  // 1-based level from which the level list repeats
    bool m_ShopActive = false;
    bool m_PrizesActive = false;
    float m_BtnCollectShowDelay = 3;
    float m_ChanceMeterIndicatorSpeed = 3;
    float m_InterstitialCooldown = 20;
    std::int32_t m_InterstitialStartLevel = 2;
    bool m_InterAutoShow = false;
    bool m_IsRewardResetInter = false;
    float m_RateUsCooldown = 2;
    float m_RunnerSpeed = 7.5f;
    float m_RunnerHorizontalMoveSpeed = 3;
    float m_RunnerHorizontalSmoothing = 0.5f;
    RemoteVector2 m_RunnerHorizontalLimits{-4, 4};
    bool m_RunnerRotateActive = true;
    float m_RunnerRotateSpeed = 7;
    float m_RunnerRotateAngle = 20;
    float m_FinishWeaponPointOffset = 1;
    std::vector<float> m_HealthMultiplier;
    std::vector<float> m_EnemyHealthMultiplier;
    std::vector<float> m_AllyDamageMultiplier;
    float m_StickmanConveyorSpeed = 5;
    float m_StickmanGoingConveyorDuration = 0.6f;
    float m_MinionConveyorSpeed = 15;
    std::int32_t m_EnterLevelLoop = 10;
    float m_StickmanRotateSpeed = 10;
    float m_StickmansMaxRotateAngle = 45;
    bool m_ColorselfCubes = false;
    bool m_VignetteActive = false;
    float m_VignetteMaxAlphaValue = 0;
    float m_ClashMovementSpeed = 3;  // the army walks into the crowd at this speed; above 0
};

}  // namespace Vorlek::Data::Remote
