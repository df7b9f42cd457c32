/*
 * Drives one timed camera shake at a time. Awake publishes the component as the world's current
 * instance and looks up the noise on its object, ShakeCamera starts the timer, and Update counts
 * it down and ends the shake.
 */
#include "runner/CameraShake.h"

#include "engine/core/Register.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/rig/CameraNoise.h"
#include "engine/rig/VirtualCamera.h"

namespace Vorlek::Game {

RS_REGISTER(CameraShake, "CameraShake") {}

namespace {
struct ShakeStatics {
    engine::Ref<CameraShake> instance;
};
}  // namespace

CameraShake* CameraShake::Instance() { return engine::World::Current().Statics<ShakeStatics>().instance.Get(); }

void CameraShake::Awake() {
    engine::World::Current().Statics<ShakeStatics>().instance = this;
    m_VirtualCamera = GetComponent<engine::VirtualCamera>();
    m_CameraNoise = GetComponent<engine::CameraNoise>();
}

void CameraShake::ShakeCamera(float intensity, float time) {
    if (engine::CameraNoise* noise = m_CameraNoise.Get()) noise->SetAmplitudeGain(intensity);
    // A new call replaces a running shake and its remaining time.
    m_ShakeTimer = m_ShakeTimerTotal = time;
    m_StartingIntensity = intensity;
}

void CameraShake::Update() {
    if (m_ShakeTimer <= 0) return;
    m_ShakeTimer -= engine::Time::DeltaTime();
    if (m_ShakeTimer > 0) return;
    // The intensity holds for the whole time, then drops to nothing at once.
    const float share = m_ShakeTimerTotal > 0 ? engine::Clamp01(1 - m_ShakeTimer / m_ShakeTimerTotal) : 1.f;
    // The timer is at or below zero here, so the share clamps to 1: intensity 2 gives 2 + (0 - 2)
    // * 1 = 0.
    if (engine::CameraNoise* noise = m_CameraNoise.Get()) noise->SetAmplitudeGain(m_StartingIntensity + (0 - m_StartingIntensity) * share);
}

}  // namespace Vorlek::Game
