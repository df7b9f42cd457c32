#pragma once
#include "engine/core/Component.h"
#include "engine/rig/CameraState.h"

namespace engine {

/// Smooth shake added to what the virtual camera on the same object shows. The amplitude gain
/// scales it (0: still; the game drives the gain for a screen shake); the frequency gain speeds
/// it up. Position amplitudes are world units along the camera's own axes, rotation amplitudes
/// degrees of pitch, yaw and roll; a gain of 1 moves up to about those amounts.
class CameraNoise : public Behaviour {
    RS_CLASS(CameraNoise, Behaviour)
public:
    float m_AmplitudeGain = 1;
    float m_FrequencyGain = 1;
    vec3 m_PositionAmplitude{0.05f, 0.05f, 0};
    vec3 m_RotationAmplitude{0.6f, 0.6f, 0.3f};
    float m_Frequency = 1.5f;  // cycles per second at frequency gain 1
    int m_Seed = 0;            // shifts the pattern, so cameras side by side do not shake alike

    float GetAmplitudeGain() const { return m_AmplitudeGain; }
    void SetAmplitudeGain(float gain) { m_AmplitudeGain = gain; }
    float GetFrequencyGain() const { return m_FrequencyGain; }
    void SetFrequencyGain(float gain) { m_FrequencyGain = gain; }

    /// Moves the noise on by dt (scaled by the frequency gain) and adds it to `state`.
    void Apply(float dt, CameraState& state);
    /// The two halves of Apply: the clock moves every frame, the shake is worked out only for a
    /// camera something looks at (its sines are most of a camera's cost, and only one camera
    /// of several is on screen).
    void Advance(float dt);
    /// Adds the noise at its current time and gain to `state`.
    void AddTo(CameraState& state) const;
    /// The offset at the noise's current time for a gain of 1: position (camera axes), degrees.
    void Sample(vec3& position, vec3& degrees) const;

private:
    double m_Time = 0;
};

}  // namespace engine
