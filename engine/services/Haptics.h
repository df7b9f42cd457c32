#pragma once
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/ClassInfo.h"

namespace engine {

enum class HapticPattern { Warning, Failure, Success, LightImpact, MediumImpact, HeavyImpact, Selection };

std::string_view HapticPatternName(HapticPattern pattern);

/// The haptics service: the seven patterns of a phone's feedback generator.
class Haptics {
public:
    virtual ~Haptics() = default;
    virtual void Trigger(HapticPattern pattern) = 0;
};

/// Keeps every pattern in memory (tests).
class RecordingHaptics : public Haptics {
public:
    std::vector<HapticPattern> triggered;
    void Trigger(HapticPattern pattern) override { triggered.push_back(pattern); }
};

/// Rumbles a device of the desktop: an SDL haptic device, else a game controller that can
/// rumble, probed once on the first pattern. Without one (and always headless, where SDL is
/// never touched) a pattern is silent: nothing is logged or kept, however often it comes.
class DeviceHaptics : public Haptics {
public:
    DeviceHaptics();
    ~DeviceHaptics() override;
    DeviceHaptics(const DeviceHaptics&) = delete;
    DeviceHaptics& operator=(const DeviceHaptics&) = delete;
    void Trigger(HapticPattern pattern) override;
    /// Whether a rumble device was found (probes when nothing was asked yet).
    bool HasDevice();

private:
    void Probe();
    void* m_Haptic = nullptr;      // SDL_Haptic*
    void* m_Controller = nullptr;  // SDL_GameController*
    bool m_Probed = false;
};

}  // namespace engine

RS_ENUM(engine::HapticPattern, Warning, Failure, Success, LightImpact, MediumImpact, HeavyImpact, Selection)
