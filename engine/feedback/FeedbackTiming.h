#pragma once
#include <cstdint>

#include "engine/core/ClassInfo.h"

namespace engine {

/// Which clock a feedback step runs on: game time (slowed or paused by the time scale) or real time.
enum class FeedbackTimeMode : std::uint8_t { Scaled, Unscaled };

/// When and how a feedback step plays.
struct FeedbackTiming {
    RS_RECORD(FeedbackTiming)
public:
    /// Seconds between the player's Play and this step's start (on the step's clock).
    float m_InitialDelay = 0;
    FeedbackTimeMode m_TimeMode = FeedbackTimeMode::Scaled;
    /// The step ignores the intensity it is played with (plays at 1).
    bool m_ConstantIntensity = false;
};

}  // namespace engine

RS_ENUM(engine::FeedbackTimeMode, Scaled, Unscaled)
