#pragma once
#include "engine/core/Component.h"

namespace engine {

/// Turns the debug panel on from content (engine check scenes, development scenes): on Awake
/// it initialises the panel and, with `m_OpenOnStart`, opens it. The game itself initialises the
/// panel from code when its remote parameters ask for it.
class DebugPanelStarter : public Behaviour {
    RS_CLASS(DebugPanelStarter, Behaviour)
public:
    bool m_OpenOnStart = false;
    void Awake() override;
};

}  // namespace engine
