#pragma once
// Declared events: every name raised on or subscribed to the event bus is declared once, with
// the keys its payload may carry, so a typo can no longer fail silently. Raising or subscribing
// to a name nobody declared, or raising with a key the event does not declare, is a soft
// checked error (RS_SOFT_CHECK): it fails a test and stops a Debug build; a release build logs
// a warning and goes on.
//
// Two kinds of declaration:
// - The game's events, as constants in GameEvents.h (declared when the program starts):
//       GAME_EVENT(OnFinish)                                   // no payload
//       GAME_EVENT(TriggerFinishPlatform, Keys::_isLast)       // payload key "_isLast"
//       GAME_LOOP_STATE(Play)                                  // "PlayStart", "PlayEnd" with "levelindex"
//   and used by name: EventManager::TriggerEvent(GameEvents::OnFinish).
// - Names that content brings: every level-loop state declares "<name>Start" and "<name>End"
//   when its asset loads; tests declare their own with EventManager::DeclareEvent. These last as
//   long as the world.
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/ClassInfo.h"  // RS_CONCAT

namespace Vorlek::Managers {

/// Payload keys allowed for an event.
using EventKeys = std::vector<std::string>;

/// The declarations made when the program starts (GameEvents.h); null when `name` is not one.
const EventKeys* FindProgramEvent(std::string_view name);

/// Registers one declaration of GameEvents.h (the macros below make these).
struct ProgramEventDeclaration {
    ProgramEventDeclaration(std::string_view name, std::initializer_list<std::string_view> keys);
};

}  // namespace Vorlek::Managers

/// Declares the event `Name` (the constant and the event name are the same text) and the keys its
/// payload may carry.
#define GAME_EVENT(Name, ...)                                \
    inline constexpr std::string_view Name = #Name;          \
    inline const ::Vorlek::Managers::ProgramEventDeclaration RS_CONCAT(rs_event_, Name){Name, {__VA_ARGS__}};

/// Declares the two events of a level-loop state, `<State>Start` and `<State>End`, whose payload
/// is {"levelindex": n}.
#define GAME_LOOP_STATE(State)                                                                                  \
    inline constexpr std::string_view State##Start = #State "Start";                                            \
    inline constexpr std::string_view State##End = #State "End";                                                \
    inline const ::Vorlek::Managers::ProgramEventDeclaration RS_CONCAT(rs_event_, State##Start){State##Start, {"levelindex"}}; \
    inline const ::Vorlek::Managers::ProgramEventDeclaration RS_CONCAT(rs_event_, State##End){State##End, {"levelindex"}};
