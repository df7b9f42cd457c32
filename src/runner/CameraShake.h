#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class CameraNoise;
class VirtualCamera;
}  // namespace engine

namespace Vorlek::Game {

/// A timed shake of the virtual camera on the same object: ShakeCamera(intensity, time) sets
/// its noise's amplitude gain to the intensity, held for the whole time, then 0 at once. The
/// runner shakes its clash camera by itself (Runner::ScreenShake); this is for anything else.
class CameraShake : public engine::Behaviour {
    RS_CLASS(CameraShake, engine::Behaviour)
public:
    /// The last created shake of the current world, or null.
    static CameraShake* Instance();

    engine::Ref<engine::VirtualCamera> m_VirtualCamera;  // run time: the camera on this object
    engine::Ref<engine::CameraNoise> m_CameraNoise;      // run time: its noise
    float m_ShakeTimer = 0;  // seconds left
    float m_StartingIntensity = 0;
    float m_ShakeTimerTotal = 0;

    void Awake() override;
    void Update() override;
    void ShakeCamera(float intensity, float time);
};

}  // namespace Vorlek::Game
