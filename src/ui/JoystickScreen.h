#pragma once
#include <string>

#include "engine/core/Math.h"
#include "ui/Screen.h"

namespace Vorlek::UI {

/// The on-screen joystick during play ("PlayStart" .. "PlayEnd"). Its joystick's moves arrive at
/// OnJoystickMove, which writes them to the log (at most once per change of a tenth, so a drag
/// does not flood the log).
class JoystickScreen : public Core::UI::Screen<JoystickScreen> {
    RS_CLASS(JoystickScreen, Core::UI::ScreenBase)
public:
    JoystickScreen() { SetShowHideEvents(Managers::GameEvents::PlayStart, Managers::GameEvents::PlayEnd); }

    void OnJoystickMove(engine::vec2 position);
    engine::vec2 GetLastPosition() const { return m_Last; }

private:
    engine::vec2 m_Last{0};
    std::string m_Logged;
};

}  // namespace Vorlek::UI
