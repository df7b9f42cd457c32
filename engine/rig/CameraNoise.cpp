/*
 * Turns a running clock and a seed into smooth offsets for a camera state. Advance moves the
 * clock, Sample reads it through Wobble, and AddTo lays the scaled result over a state. Sampling
 * changes nothing, so the same clock, seed and settings repeat the same shake.
 */
#include "engine/rig/CameraNoise.h"

#include <cmath>

#include "engine/core/Register.h"

namespace engine {

RS_REGISTER(CameraNoise, "CameraNoise") {
    b.Field<&CameraNoise::m_AmplitudeGain>("m_AmplitudeGain");
    b.Field<&CameraNoise::m_FrequencyGain>("m_FrequencyGain");
    b.Field<&CameraNoise::m_PositionAmplitude>("m_PositionAmplitude");
    b.Field<&CameraNoise::m_RotationAmplitude>("m_RotationAmplitude");
    b.Field<&CameraNoise::m_Frequency>("m_Frequency");
    b.Field<&CameraNoise::m_Seed>("m_Seed");
}

namespace {
constexpr double kTwoPi = 6.283185307179586;

/// Smooth wobble in about -1..1: three sines at unrelated rates, phased per channel and seed.
float Wobble(double t, int channel, int seed) {
    const double phase = static_cast<double>(seed) * 2.399963 + static_cast<double>(channel) * 1.618034;
    // The weights 0.6, 0.3 and 0.1 sum to 1, which bounds the result.
    return static_cast<float>(0.6 * std::sin(t + phase) + 0.3 * std::sin(2.13 * t + 3.1 * phase) + 0.1 * std::sin(4.37 * t + 5.7 * phase));
}
}  // namespace

void CameraNoise::Sample(vec3& position, vec3& degrees) const {
    const double t = m_Time * kTwoPi * static_cast<double>(m_Frequency);
    position = m_PositionAmplitude * vec3(Wobble(t, 0, m_Seed), Wobble(t, 1, m_Seed), Wobble(t, 2, m_Seed));
    degrees = m_RotationAmplitude * vec3(Wobble(t, 3, m_Seed), Wobble(t, 4, m_Seed), Wobble(t, 5, m_Seed));
}

void CameraNoise::Apply(float dt, CameraState& state) {
    Advance(dt);
    AddTo(state);
}

// The gain scales the increment, not the total time, so changing it alters the speed without a
// jump in the pattern.
void CameraNoise::Advance(float dt) { m_Time += static_cast<double>(dt) * static_cast<double>(m_FrequencyGain); }

void CameraNoise::AddTo(CameraState& state) const {
    if (m_AmplitudeGain == 0.f) return;
    vec3 position, degrees;
    Sample(position, degrees);
    // Position goes first because it needs the rotation before the shake turns it.
    state.position += state.rotation * (position * m_AmplitudeGain);
    state.rotation = state.rotation * EulerToQuat(degrees * m_AmplitudeGain);
}

}  // namespace engine
