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

/// Rumbles an SDL haptic device when one is present; otherwise records the pattern and writes a
/// log line. Never touches SDL when the run is headless.
class DeviceHaptics : public Haptics {
public:
    DeviceHaptics();
    ~DeviceHaptics() override;
    void Trigger(HapticPattern pattern) override;
    const std::vector<HapticPattern>& GetRecorded() const { return m_Recorded; }

private:
    void* m_Device = nullptr;  // SDL_Haptic*
    bool m_Probed = false;
    std::vector<HapticPattern> m_Recorded;
};

}  // namespace engine

RS_ENUM(engine::HapticPattern, Warning, Failure, Success, LightImpact, MediumImpact, HeavyImpact, Selection)
