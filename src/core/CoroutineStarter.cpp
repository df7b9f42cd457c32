/*
 * Start builds a host object and gives its component the routine, RunThenDestroyHost awaits it
 * there and removes the host, and Update covers the case where that wrapper stopped early.
 */
#include "core/CoroutineStarter.h"

#include "engine/core/GameObject.h"
#include "engine/core/Objects.h"
#include "engine/core/Register.h"
#include "engine/core/World.h"

namespace Vorlek::Core {

RS_REGISTER(CoroutineStarter, "CoroutineStarter") {}

void CoroutineStarter::Start(engine::Routine routine, const std::string& name) {
    engine::GameObject* host = engine::World::Current().CreateObject(name + "_routine");
    host->AddComponent<CoroutineStarter>()->RunCoroutine(std::move(routine));
}

// The routine is moved into the wrapper's by-value parameter, so the coroutine frame owns it while
// awaiting it.
void CoroutineStarter::RunCoroutine(engine::Routine routine) { m_Routine = StartRoutine(RunThenDestroyHost(std::move(routine))); }

void CoroutineStarter::Update() {
    if (!m_Routine.IsRunning()) engine::Destroy(&GetGameObject());
}

engine::Routine CoroutineStarter::RunThenDestroyHost(engine::Routine routine) {
    co_await routine;
    engine::Destroy(&GetGameObject());
}

}  // namespace Vorlek::Core
