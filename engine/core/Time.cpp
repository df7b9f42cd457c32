/*
 * Reads and adjusts the clock held by the current world, limiting the values game code may set.
 */
#include "engine/core/Time.h"

#include <algorithm>

#include "engine/core/World.h"

namespace engine {

TimeState& Time::State() { return World::Current().GetTime(); }
float Time::DeltaTime() { return State().deltaTime; }
float Time::UnscaledDeltaTime() { return State().unscaledDeltaTime; }
float Time::FixedDeltaTime() { return State().fixedDeltaTime; }
float Time::TimeScale() { return State().timeScale; }
void Time::SetTimeScale(float scale) { State().timeScale = std::max(0.f, scale); }
float Time::MaximumDeltaTime() { return State().maximumDeltaTime; }
// The cap is never put below one fixed step: asking for 0.01 with a step of 0.02 stores 0.02.
void Time::SetMaximumDeltaTime(float s) { State().maximumDeltaTime = std::max(s, State().fixedDeltaTime); }
// Inside a physics step this is the step's own time, not the frame's.
double Time::TimeSinceStart() { return State().inFixedStep ? State().fixedTime : State().time; }
double Time::UnscaledTimeSinceStart() { return State().unscaledTime; }
std::uint64_t Time::FrameCount() { return State().frameCount; }
bool Time::InFixedStep() { return State().inFixedStep; }

}  // namespace engine
