#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace Vorlek::Core {

/// Runs a routine that belongs to no caller on a short-lived host object of its own, and
/// destroys the host when the routine ends, also when it ends by throwing. The host belongs to
/// the scene that is active when the routine starts, so unloading that scene ends the routine
/// without running the rest of it.
class CoroutineStarter : public engine::Behaviour {
    RS_CLASS(CoroutineStarter, engine::Behaviour)
public:
    using engine::Behaviour::Start;  // the hook; the static Start below starts a routine
    /// Runs `routine` (now, up to its first wait) on a new object named `name` + "_routine".
    /// The caller cannot stop it.
    static void Start(engine::Routine routine, const std::string& name);

    /// Runs `routine` on this component; this component's object is destroyed when it ends.
    void RunCoroutine(engine::Routine routine);

    /// A routine that threw ends without running the rest of RunThenDestroyHost: the host is
    /// then destroyed here, on the next frame.
    void Update() override;

private:
    engine::Routine RunThenDestroyHost(engine::Routine routine);

    engine::RoutineHandle m_Routine;
};

}  // namespace Vorlek::Core
