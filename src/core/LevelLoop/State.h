#pragma once
#include "core/LevelLoop/StateAction.h"
#include "engine/core/DataAsset.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace Vorlek::Core::LevelLoop {

/// One state of the level loop. Its asset name is the state's name: the loop raises name +
/// "Start" and name + "End" around its action, and the actions look states up by it.
class State : public engine::DataAsset {
    RS_CLASS(State, engine::DataAsset)
public:
    engine::Ref<StateAction> m_Action;
    engine::Ref<State> m_NextState;  // rewritten at run time for "LevelSetup" and "Finish"
    float m_StartDelay = 0;          // seconds before the start event (none when 0 or less)
    float m_EndDelay = 0;            // seconds before the end event (none when 0 or less)

    /// Runs the action; a state without one logs "Action Can Not Be Null" (tag = its name) and
    /// ends after one frame.
    engine::Routine DoAction();
    /// The action's Reset.
    void Reset();
    /// Whether the given data asset is set (the authoring check of the two links).
    static bool MustBeNotNull(const engine::DataAsset* asset) { return asset != nullptr; }
    /// Declares the state's two events, name + "Start" and name + "End", on the event bus.
    void OnLoaded() override;
};

}  // namespace Vorlek::Core::LevelLoop
