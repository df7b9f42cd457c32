#pragma once
// The game's events and their payload keys, declared once (see EventDeclaration.h for what
// the declaration checks). A new event is one line here:
//
//     GAME_EVENT(OnGateCrossed, Keys::_gate)   // then TriggerEvent(GameEvents::OnGateCrossed, payload)
//
// with any new payload key added to Keys. Handlers read their keys through the same constants:
// payload->GetBool(GameEvents::Keys::_isLast).
#include "core/Managers/EventDeclaration.h"

namespace Vorlek::Managers::GameEvents {

/// Payload keys. The level loop's keys have no prefix; gameplay keys begin with "_".
namespace Keys {
inline constexpr std::string_view levelindex = "levelindex";
inline constexpr std::string_view id = "id";
inline constexpr std::string_view _amount = "_amount";
inline constexpr std::string_view _isUIEffectActive = "_isUIEffectActive";
inline constexpr std::string_view _uiEffectStartTransform = "_uiEffectStartTransform";
inline constexpr std::string_view _isLast = "_isLast";
inline constexpr std::string_view _shooter = "_shooter";
}  // namespace Keys

// Level-loop states that code follows. Every state in assets/data/LevelLoop declares its two
// events itself when it loads; these are declared here too so subscribers that wake before the
// state list loads (and SoloLevel, which no state uses) are never undeclared.
GAME_LOOP_STATE(LevelClear)
GAME_LOOP_STATE(LevelSetup)
GAME_LOOP_STATE(WaitTapToPlay)
GAME_LOOP_STATE(WaitPlayerAct)
GAME_LOOP_STATE(Play)
GAME_LOOP_STATE(Finish)
GAME_LOOP_STATE(LevelComplete)
GAME_LOOP_STATE(LevelFail)
GAME_LOOP_STATE(NextLevel)
GAME_LOOP_STATE(SoloLevel)

// Gameplay events.
GAME_EVENT(OnCollectMoney, Keys::_amount, Keys::_isUIEffectActive, Keys::_uiEffectStartTransform)
GAME_EVENT(OnFinish)
GAME_EVENT(TriggerFinishPlatform, Keys::_isLast)
GAME_EVENT(OnChangeWeapon, Keys::_shooter)
GAME_EVENT(OnTutorialShow, Keys::id)
GAME_EVENT(OnTutorialHide, Keys::id)
GAME_EVENT(SimulationEnter)
GAME_EVENT(SimulationExit)

}  // namespace Vorlek::Managers::GameEvents
