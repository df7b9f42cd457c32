/*
 * Runs from Awake: it fetches the panel, initialises it and only then opens it if the field asks
 * for that.
 */
#include "engine/debugpanel/DebugPanelStarter.h"

#include "engine/core/Register.h"
#include "engine/debugpanel/DebugPanel.h"

namespace engine {

RS_REGISTER(DebugPanelStarter, "DebugPanelStarter") { b.Field<&DebugPanelStarter::m_OpenOnStart>("m_OpenOnStart"); }

void DebugPanelStarter::Awake() {
    DebugPanel& panel = DebugPanel::Get();
    panel.Initialize();
    if (m_OpenOnStart) panel.Open();
}

}  // namespace engine
