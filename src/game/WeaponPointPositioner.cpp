/*
 * Slides a formation slot across the track with the runner and turns it with the player's finger.
 * Every fixed step puts the rest offset and the runner's sideways position through SqueezedOffset
 * and writes the result to the slot's position. The calculation starts from m_Offset each time and
 * not from the last result, so the shifts do not add up. Swipes change only the local rotation.
 * The listeners for both inputs and the finish event last from OnEnable to OnDisable.
 */
#include "game/WeaponPointPositioner.h"

#include <algorithm>
#include <cmath>

#include "core/Managers/EventManager.h"
#include "core/Managers/GameEvents.h"
#include "core/Managers/GameManager.h"
#include "core/Managers/LevelManager.h"
#include "data/Remote/Parameters.h"
#include "engine/core/GameObject.h"
#include "engine/core/Register.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "game/StickmanController.h"
#include "game/WeaponSpreadPositioner.h"
#include "runner/Runner.h"

namespace Vorlek::Game {

RS_REGISTER(WeaponPointPositioner, "WeaponPointPositioner") {
    b.Field<&WeaponPointPositioner::m_Offset>("m_Offset");
    b.Field<&WeaponPointPositioner::remapX>("remapX");
    b.Field<&WeaponPointPositioner::boundary>("boundary");
    b.Field<&WeaponPointPositioner::threshold>("threshold");
    b.Field<&WeaponPointPositioner::m_IsFull>("m_IsFull");
    b.Field<&WeaponPointPositioner::m_StickmanController>("m_StickmanController");
    b.Field<&WeaponPointPositioner::m_PressureMultiplier>("m_PressureMultiplier");
    b.Field<&WeaponPointPositioner::m_RotateActive>("m_RotateActive");
}

RS_REGISTER(WeaponSpreadPositioner, "WeaponSpreadPositioner") {}

using Managers::EventManager;
using Managers::GameManager;

float WeaponPointPositioner::m_RotateSpeed() const { return GameManager::GetParameters().m_StickmanRotateSpeed; }
float WeaponPointPositioner::m_MaxRotateAngle() const { return GameManager::GetParameters().m_StickmansMaxRotateAngle; }

void WeaponPointPositioner::OnEnable() {
    if (EventManager::Instance()) EventManager::StartListening<&WeaponPointPositioner::OnFinishStart>(Managers::GameEvents::SoloLevelStart, this);
    // The callbacks capture this, so the ids are kept for OnDisable to remove them; otherwise they
    // could outlive the slot.
    m_GestureId = engine::Input::OnGesture().Add([this](const engine::FingerList& fingers) { OnGesture(fingers); });
    m_FingerUpId = engine::Input::OnFingerUp().Add([this](const engine::Finger& finger) { OnFingerUp(finger); });
}

void WeaponPointPositioner::OnDisable() {
    if (EventManager::Instance()) EventManager::StopListening<&WeaponPointPositioner::OnFinishStart>(Managers::GameEvents::SoloLevelStart, this);
    engine::Input::OnGesture().Remove(m_GestureId);
    engine::Input::OnFingerUp().Remove(m_FingerUpId);
    m_GestureId = m_FingerUpId = 0;
}

void WeaponPointPositioner::Start() { m_Offset = GetTransform().GetLocalPosition().x; }

float WeaponPointPositioner::SqueezedOffset(float offset, float runnerX, float boundary, float threshold, float pressure) {
    const float a = offset, b = runnerX * pressure, B = boundary;
    if (std::abs(B) < 1e-4f) return a + b;  // no squeeze to speak of: the slot follows the runner
    // With boundary 15, threshold 2 and pressure 1, a slot at 5 goes to 5 + 10 * 3 / 15 = 7 when
    // the runner is at 3. With the runner at -3 the left formula gives 20 * 12 / 15 - 15 = 1.
    const float right = a + (B - a) * b / B;
    const float left = (B + a) * (B + b) / B - B;
    // How far the left-hand squeeze applies: none from 0 rightwards, all of it from -threshold
    // leftwards, in proportion between (both formulas agree at 0, so nothing jumps).
    const float w = runnerX >= 0 ? 0.f : threshold <= 0 ? 1.f : std::clamp(-runnerX / threshold, 0.f, 1.f);
    // With the runner at -1 and a threshold of 2, w is 0.5, halfway between the two formulas.
    return right + (left - right) * w;
}

void WeaponPointPositioner::CalculatePos() {
    const Managers::LevelManager* level = Managers::LevelManager::Instance();
    const RunnerGenerator::Runner* runner = level ? level->m_Runner.Get() : nullptr;
    const engine::GameObject* movement = runner ? runner->m_MovementContainer.Get() : nullptr;
    // Without a level, runner or movement container the slot stays where it is.
    if (!movement) return;
    const float x = SqueezedOffset(m_Offset, movement->GetTransform().GetLocalPosition().x, boundary, threshold, m_PressureMultiplier);
    remapX = x;
    const engine::Transform& body = runner->GetTransform();
    engine::Transform& t = GetTransform();
    // Only x is replaced in the runner body's space, so the slot keeps its height and its place
    // along the track.
    engine::vec3 local = body.InverseTransformPoint(t.GetPosition());
    local.x = x;
    t.SetPosition(body.TransformPoint(local));
}

float WeaponPointPositioner::AimAngle(float screenDeltaX) const {
    // The absolute value keeps the lower bound below the upper one, as std::clamp requires, even
    // for a negative parameter.
    const float limit = std::abs(m_MaxRotateAngle());
    return std::clamp(screenDeltaX * m_RotateSpeed(), -limit, limit);
}

void WeaponPointPositioner::OnGesture(const engine::FingerList& fingers) {
    if (fingers.empty() || !fingers.front()) return;
    const engine::Finger& finger = *fingers.front();
    engine::Transform& t = GetTransform();
    // A horizontal movement under 1 scaled unit counts as no swipe and snaps the slot straight
    // ahead.
    if (!m_RotateActive || std::abs(finger.GetScaledDelta().x) < 1) {
        t.SetLocalRotation(engine::kIdentityRotation);
        return;
    }
    const engine::quat aim = engine::EulerToQuat({0, AimAngle(finger.GetScreenDelta().x), 0});
    // Covers about a sixth of the remaining turn per frame at 60 frames a second; the clamp keeps
    // a frame longer than 0.1 s from overshooting the aim.
    t.SetLocalRotation(glm::slerp(t.GetLocalRotation(), aim, engine::Clamp01(engine::Time::DeltaTime() * 10)));
}

void WeaponPointPositioner::OnFingerUp(const engine::Finger&) { GetTransform().SetLocalRotation(engine::kIdentityRotation); }

void WeaponPointPositioner::OnFinishStart(const Managers::EventPayload*) {
    const float offset = GameManager::GetParameters().m_FinishWeaponPointOffset;
    // The side is kept: with a finish offset of 2, a slot at -4 goes to -2. A slot at exactly 0
    // stays in the middle. The move shows at the next CalculatePos.
    if (m_Offset > 0) m_Offset = offset;
    else if (m_Offset < 0) m_Offset = -offset;
}

}  // namespace Vorlek::Game
