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
    return "Unknown";
}

namespace {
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
    if (m_Device) {
        SDL_HapticClose(static_cast<SDL_Haptic*>(m_Device));
        SDL_QuitSubSystem(SDL_INIT_HAPTIC);
    }
}

void DeviceHaptics::Trigger(HapticPattern pattern) {
    if (!m_Probed) {
        m_Probed = true;
        if (!Application::IsHeadless() && SDL_InitSubSystem(SDL_INIT_HAPTIC) == 0) {
            if (SDL_NumHaptics() > 0) {
                SDL_Haptic* device = SDL_HapticOpen(0);
                if (device && SDL_HapticRumbleInit(device) == 0) m_Device = device;
                else if (device) SDL_HapticClose(device);
            }
            if (!m_Device) SDL_QuitSubSystem(SDL_INIT_HAPTIC);
        }
    }
    if (m_Device) {
        const Rumble r = RumbleOf(pattern);
        SDL_HapticRumblePlay(static_cast<SDL_Haptic*>(m_Device), r.strength, r.milliseconds);
        return;
    }
    m_Recorded.push_back(pattern);
    Log::Info("haptic " + std::string(HapticPatternName(pattern)));
}

}  // namespace engine
