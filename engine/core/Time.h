#pragma once
#include <cstdint>

namespace engine {

/// The clock of one world. The application advances it once per frame; during the fixed
/// physics step DeltaTime() reports the fixed step, as game code there expects.
struct TimeState {
    float deltaTime = 0;            // scaled, capped frame time (fixed step inside a physics step)
    float unscaledDeltaTime = 0;    // capped frame time before scaling
    float frameDeltaTime = 0;       // scaled frame time, also inside a physics step
    float fixedDeltaTime = 0.02f;
    float maximumDeltaTime = 1.f / 3.f;
    float timeScale = 1;
    double time = 0;                // scaled seconds since start
    double unscaledTime = 0;        // unscaled seconds since start
    double fixedTime = 0;           // scaled time of the last physics step
    double fixedAccumulator = 0;
    std::uint64_t frameCount = 0;
    std::uint64_t fixedStepCount = 0;
    bool inFixedStep = false;
};

class Time {
public:
    static float DeltaTime();
    static float UnscaledDeltaTime();
    static float FixedDeltaTime();
    static float TimeScale();
    static void SetTimeScale(float scale);
    static float MaximumDeltaTime();
    static void SetMaximumDeltaTime(float seconds);
    /// Scaled seconds since the world started.
    static double TimeSinceStart();
    static double UnscaledTimeSinceStart();
    static std::uint64_t FrameCount();
    static bool InFixedStep();
    static TimeState& State();
};

}  // namespace engine
