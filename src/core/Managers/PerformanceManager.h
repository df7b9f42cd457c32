#pragma once
#include "core/Utilities/SingletonComponent.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace Vorlek::Managers {

/// Reacts to low memory, shows the frame-rate display and switches the debug panel on when the
/// remote parameters switch the debug console on, and restarts the game at a chosen level.
class PerformanceManager : public Core::Utilities::SingletonComponent<PerformanceManager> {
    RS_CLASS(PerformanceManager, engine::Behaviour)
public:
    engine::Ref<engine::GameObject> m_FPSCounter;
    engine::Ref<engine::GameObject> m_DebugConsole;  // authored; not used by the code

    /// The frame-rate display is active exactly when the debug console is on.
    void Setup();
    /// Sound and haptics held off for the rest of the run (the saved settings are left as the
    /// player chose them), then unused memory is handed back to the system.
    void OnLowMemory() override;
    /// Stores the 1-based level as the level to play (levels below 1 mean the first), saves the
    /// record and restarts the game through "LoaderScene".
    void LoadLevel(int level);

    /// Whether Setup found the debug console switched on (the debug panel starts from it).
    bool IsDebugConsoleOn() const { return m_DebugConsoleOn; }

private:
    bool m_DebugConsoleOn = false;
};

}  // namespace Vorlek::Managers
