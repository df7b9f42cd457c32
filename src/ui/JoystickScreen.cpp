/*
 * Receives the joystick's moves, keeps the latest position at full precision and logs its rounded
 * text.
 */
#include "ui/JoystickScreen.h"

#include <cstdio>

#include "core/Logger.h"
#include "engine/core/Register.h"

namespace Vorlek::UI {

RS_REGISTER(JoystickScreen, "JoystickScreen") { b.Method<&JoystickScreen::OnJoystickMove>("OnJoystickMove"); }

void JoystickScreen::OnJoystickMove(engine::vec2 position) {
    m_Last = position;
    char text[64];
    std::snprintf(text, sizeof text, "(%.1f, %.1f)", static_cast<double>(position.x), static_cast<double>(position.y));
    // A move along x from 0.51 to 0.54 prints 0.5 both times, so the second writes nothing.
    if (m_Logged == text) return;
    m_Logged = text;
    Core::Logger::Log("JoystickScreen", std::string("OnJoystickMove ") + text);
}

}  // namespace Vorlek::UI
