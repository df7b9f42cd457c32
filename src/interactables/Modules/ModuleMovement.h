#pragma once
#include <cstdint>
#include <vector>

#include "core/Managers/EventPayload.h"
#include "engine/core/ClassInfo.h"
#include "engine/core/Routine.h"
#include "interactables/Modules/BaseInteractableModule.h"

namespace Vorlek::Game {

/// Moves its interactable while it is untouched: forward along the track, or swinging from
/// side to side across it. The motion starts when the module is enabled or at the first damage
/// and stops at the finish; each action ends by itself once the interactable has been touched
/// or broken. Motions run in the track's frame, so they follow a curved road.
class ModuleMovement : public BaseInteractableModule {
    RS_CLASS(ModuleMovement, BaseInteractableModule)
public:
    enum class StartType : std::int32_t { Enable = 0, Damage = 1 };

    struct ActionProperty {
        RS_RECORD(ActionProperty)
    public:
        enum class Action : std::int32_t { MoveForward = 0, MoveVertical = 1 };
        Action m_Action = Action::MoveForward;
        float m_ForwardSpeed = 3;
        float m_VerticalSpeed = 3;
        float m_MaxVerticalPos = 3.5f;
    };

    StartType m_StartType = StartType::Enable;
    std::vector<ActionProperty> m_ActionList;
    bool m_isActive = false;
    std::vector<engine::RoutineHandle> actionRoutineList;  // run time

    void OnEnable() override;
    void OnDisable() override;
    void OnDamageAction() override;
    void OnFinish(const Managers::EventPayload* params);
    void StartActions();
    void StopActions();

private:
    engine::Routine ActionRoutine(ActionProperty action);
};

}  // namespace Vorlek::Game

RS_ENUM(Vorlek::Game::ModuleMovement::StartType, Enable, Damage)
RS_ENUM(Vorlek::Game::ModuleMovement::ActionProperty::Action, MoveForward, MoveVertical)
