/*
 * Binds the level-loop assets to the engine's field registration and gives a state its run-time
 * side: loading declares its events on the bus, DoAction runs the linked action inside the
 * caller's routine, and Reset is forwarded to that action.
 */
#include "core/LevelLoop/State.h"

#include "core/LevelLoop/LevelLoopStateDB.h"
#include "core/Logger.h"
#include "core/Managers/EventManager.h"
#include "core/Managers/GameEvents.h"
#include "engine/core/Register.h"

namespace Vorlek::Core::LevelLoop {

RS_REGISTER(StateAction, "StateAction") {}

RS_REGISTER(State, "State") {
    b.Field<&State::m_Action>("m_Action");
    b.Field<&State::m_NextState>("m_NextState");
    b.Field<&State::m_StartDelay>("m_StartDelay");
    b.Field<&State::m_EndDelay>("m_EndDelay");
}

RS_REGISTER(LevelLoopStateDB, "LevelLoopStateDB") { DescribeDatabaseFields(b); }

engine::Routine State::DoAction() {
    if (!m_Action) {
        Logger::LogError(GetName(), "Action Can Not Be Null");
        co_await engine::Wait::NextFrame();
        co_return;
    }
    co_await m_Action->Action();
}

void State::OnLoaded() {
    // Must come before anyone raises or subscribes to these names, or the bus's declaration check
    // fails.
    Managers::EventManager::DeclareEvent(GetName() + "Start", {Managers::GameEvents::Keys::levelindex});
    Managers::EventManager::DeclareEvent(GetName() + "End", {Managers::GameEvents::Keys::levelindex});
}

void State::Reset() {
    if (m_Action) m_Action->Reset();
}

}  // namespace Vorlek::Core::LevelLoop
