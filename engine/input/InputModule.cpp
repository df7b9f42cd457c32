// The input module's part in making a world: the input script (--input) and the recording of
// the run's input (--record-input). A script or a recording that cannot start ends the run
// before it starts.
#include <memory>
#include <string>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/InputRecorder.h"
#include "engine/input/InputScript.h"
#include "engine/input/InputSystem.h"

namespace engine {
namespace {

void OnWorldCreated(World& world, const AppConfig& config) {
    if (config.inputScript.empty() && config.recordInput.empty()) return;
    InputSystem& input = world.GetSystem<InputSystem>();
    std::string error;
    if (!config.inputScript.empty()) {
        InputScript script;
        if (!InputScript::Load(config.inputScript, script, error)) {
            Log::Error("--input: " + error);
            Application::Quit(2);
            return;
        }
        input.PlayScript(std::move(script));
    }
    if (!config.recordInput.empty()) {
        auto recorder = std::make_unique<InputRecorder>();
        if (!recorder->Open(config.recordInput, error)) {
            Log::Error("--record-input: " + error);
            Application::Quit(2);
            return;
        }
        input.SetRecorder(std::move(recorder));
    }
}

}  // namespace
}  // namespace engine

RS_ENGINE_MODULE("input", &engine::OnWorldCreated)
