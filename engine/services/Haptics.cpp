/*
 * Turns haptic patterns into a rumble strength and duration and plays them through SDL. The first
 * Trigger or HasDevice call runs Probe, which settles on at most one device, and later calls reuse
 * that result. The device held also stands for one SDL subsystem reference, which the destructor
 * gives back.
 */
#include "engine/services/Haptics.h"

#include <SDL.h>

#include <string>

#include "engine/core/Application.h"
#include "engine/core/Log.h"

namespace engine {

std::string_view HapticPatternName(HapticPattern p) {
    switch (p) {
        case HapticPattern::Warning: return "Warning";
        case HapticPattern::Failure: return "Failure";
        case HapticPattern::Success: return "Success";
        case HapticPattern::LightImpact: return "LightImpact";
        case HapticPattern::MediumImpact: return "MediumImpact";
        case HapticPattern::HeavyImpact: return "HeavyImpact";
        case HapticPattern::Selection: return "Selection";
    }
    // Reached for a value outside the enum, such as one cast from an integer.
    return "Unknown";
}

namespace {
// Strength runs from 0 to 1, the range SDL_HapticRumblePlay takes.
struct Rumble {
    float strength;
    unsigned milliseconds;
};
Rumble RumbleOf(HapticPattern p) {
    switch (p) {
        case HapticPattern::Selection: return {0.2f, 15};
        case HapticPattern::LightImpact: return {0.3f, 20};
        case HapticPattern::MediumImpact: return {0.55f, 30};
        case HapticPattern::HeavyImpact: return {0.9f, 45};
        case HapticPattern::Success: return {0.5f, 60};
        case HapticPattern::Warning: return {0.7f, 80};
        case HapticPattern::Failure: return {1.0f, 120};
    }
    return {0.5f, 30};
}
}  // namespace

DeviceHaptics::DeviceHaptics() = default;

DeviceHaptics::~DeviceHaptics() {
    // A non-null pointer means Probe left the matching subsystem initialised. The device is closed
    // first, while its subsystem is still running.
    if (m_Haptic) {
        SDL_HapticClose(static_cast<SDL_Haptic*>(m_Haptic));
        SDL_QuitSubSystem(SDL_INIT_HAPTIC);
    }
    if (m_Controller) {
        SDL_GameControllerClose(static_cast<SDL_GameController*>(m_Controller));
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }
}

void DeviceHaptics::Probe() {
    if (m_Probed) return;
    // Set before the search, so its result is final even when nothing is found: a device plugged
    // in later is not noticed.
    m_Probed = true;
    if (Application::IsHeadless()) return;
    if (SDL_InitSubSystem(SDL_INIT_HAPTIC) == 0) {
        for (int i = 0; i < SDL_NumHaptics() && !m_Haptic; ++i) {
            SDL_Haptic* device = SDL_HapticOpen(i);
            // An opened device that cannot rumble is closed again, and the loop goes on to the
            // next index.
            if (device && SDL_HapticRumbleInit(device) == 0) m_Haptic = device;
            else if (device) SDL_HapticClose(device);
        }
        if (!m_Haptic) SDL_QuitSubSystem(SDL_INIT_HAPTIC);
    }
    // The controller is a fallback, so its subsystem is not started once a haptic device is held.
    if (m_Haptic || SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) return;
    for (int i = 0; i < SDL_NumJoysticks() && !m_Controller; ++i) {
        // SDL numbers controllers by joystick index, so joysticks without a controller mapping
        // have to be passed over.
        if (!SDL_IsGameController(i)) continue;
        SDL_GameController* pad = SDL_GameControllerOpen(i);
        if (pad && SDL_GameControllerHasRumble(pad)) m_Controller = pad;
        else if (pad) SDL_GameControllerClose(pad);
    }
    if (!m_Controller) {
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
        return;
    }
    const char* name = SDL_GameControllerName(static_cast<SDL_GameController*>(m_Controller));
    Log::Info(std::string("haptics rumble on the game controller \"") + (name ? name : "?") + "\"");
}

bool DeviceHaptics::HasDevice() {
    Probe();
    return m_Haptic || m_Controller;
}

void DeviceHaptics::Trigger(HapticPattern pattern) {
    Probe();
    const Rumble r = RumbleOf(pattern);
    if (m_Haptic) {
        SDL_HapticRumblePlay(static_cast<SDL_Haptic*>(m_Haptic), r.strength, r.milliseconds);
    } else if (m_Controller) {
        // Scales to SDL's 16-bit range: 0.5 gives 32767 after truncation and 1.0 gives 65535, so
        // strengths must not exceed 1. Both motors get the same value.
        const auto strength = static_cast<Uint16>(r.strength * 0xFFFF);
        SDL_GameControllerRumble(static_cast<SDL_GameController*>(m_Controller), strength, strength, r.milliseconds);
    }
    // No device: a desktop without one feels nothing, and says nothing about it.
}

}  // namespace engine
