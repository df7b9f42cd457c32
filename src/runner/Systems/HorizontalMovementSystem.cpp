/*
 * Turns finger swipes into sideways movement and yaw of the runner. The input handlers only store
 * a target offset and the latest swipe; Update() then eases the two containers towards them, and
 * only while m_Active is set. The tuning values are not kept here but fetched through the
 * accessors, so a change to them shows in the next gesture or frame.
 */
#include "runner/Systems/HorizontalMovementSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Register.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "runner/Systems/RunnerTuning.h"

namespace Vorlek::RunnerGenerator {

RS_REGISTER(HorizontalMovementSystem, "HorizontalMovementSystem") {
    b.Field<&HorizontalMovementSystem::HorizontalPos>("HorizontalPos");
    b.Field<&HorizontalMovementSystem::RotationY>("RotationY");
}

namespace {

// Keeps the null test for the setters below in one place: fn runs on the live parameters, or not
// at all when there are none to write.
template <class Fn>
void Write(Fn&& fn) {
    if (Data::Remote::Parameters* p = WritableTuning()) fn(*p);
}

}  // namespace

float HorizontalMovementSystem::m_HorizontalMoveSpeed() const { return Tuning().m_RunnerHorizontalMoveSpeed; }
void HorizontalMovementSystem::m_HorizontalMoveSpeed(float v) {
    Write([v](auto& p) { p.m_RunnerHorizontalMoveSpeed = v; });
}
float HorizontalMovementSystem::m_HorizontalSmoothing() const { return Tuning().m_RunnerHorizontalSmoothing; }
void HorizontalMovementSystem::m_HorizontalSmoothing(float v) {
    Write([v](auto& p) { p.m_RunnerHorizontalSmoothing = v; });
}
engine::vec2 HorizontalMovementSystem::m_HorizontalLimits() const { return Tuning().m_RunnerHorizontalLimits.ToVec2(); }
void HorizontalMovementSystem::m_HorizontalLimits(const engine::vec2& v) {
    Write([v](auto& p) { p.m_RunnerHorizontalLimits = {v.x, v.y}; });
}
bool HorizontalMovementSystem::m_RotateActive() const { return Tuning().m_RunnerRotateActive; }
void HorizontalMovementSystem::m_RotateActive(bool v) {
    Write([v](auto& p) { p.m_RunnerRotateActive = v; });
}
float HorizontalMovementSystem::m_RotateSpeed() const { return Tuning().m_RunnerRotateSpeed; }
void HorizontalMovementSystem::m_RotateSpeed(float v) {
    Write([v](auto& p) { p.m_RunnerRotateSpeed = v; });
}
float HorizontalMovementSystem::m_MaxRotateAngle() const { return Tuning().m_RunnerRotateAngle; }
void HorizontalMovementSystem::m_MaxRotateAngle(float v) {
    Write([v](auto& p) { p.m_RunnerRotateAngle = v; });
}

void HorizontalMovementSystem::OnEnable() {
    // Both handlers capture this, so their ids are kept for OnDisable() to unsubscribe them with.
    m_GestureId = engine::Input::OnGesture().Add([this](const engine::FingerList& fingers) { OnGesture(fingers); });
    m_FingerUpId = engine::Input::OnFingerUp().Add([this](const engine::Finger& finger) { OnFingerUp(finger); });
}

void HorizontalMovementSystem::OnDisable() {
    engine::Input::OnGesture().Remove(m_GestureId);
    engine::Input::OnFingerUp().Remove(m_FingerUpId);
    m_GestureId = m_FingerUpId = 0;
}

void HorizontalMovementSystem::OnGesture(const engine::FingerList& fingers) {
    if (fingers.empty() || !fingers.front()) return;
    const float d = fingers.front()->GetScreenDelta().x;
    const engine::vec2 limits = m_HorizontalLimits();
    // With a move speed of 2, a swipe of 50 pixels adds 2 x 0.01 x 50 = 1 unit. The limits are
    // applied to the stored target itself, so swiping on past the edge builds up no excess that
    // the finger would have to undo on the way back.
    HorizontalPos += m_HorizontalMoveSpeed() * 0.01f * d;
    if (HorizontalPos < limits.x) HorizontalPos = limits.x;
    else if (HorizontalPos > limits.y) HorizontalPos = limits.y;
    if (m_RotateActive()) RotationY = d;
}

void HorizontalMovementSystem::OnFingerUp(const engine::Finger&) { RotationY = 0; }

void HorizontalMovementSystem::Update() {
    if (!m_Active) return;
    Move();
    if (m_RotateActive()) Rotate();
    // Polls for the same reset that OnFingerUp() makes. It comes after Rotate(), so the yaw starts
    // easing back to 0 on the next frame.
    if (engine::Input::GetFingerCount() == 0) RotationY = 0;
}

void HorizontalMovementSystem::Move() {
    engine::GameObject* container = m_MovementContainer.Get();
    if (!container) return;
    engine::Transform& t = container->GetTransform();
    engine::vec3 p = t.GetLocalPosition();
    // Each frame closes a share of the remaining gap: with a smoothing of 0.25, a gap of 2 shrinks
    // to 1.5 and then 1.125. At 0 the container stays put, and at 1 it reaches the target in one
    // frame.
    p.x += (HorizontalPos - p.x) * std::clamp(m_HorizontalSmoothing(), 0.f, 1.f);
    t.SetLocalPosition(p);
}

void HorizontalMovementSystem::Rotate() {
    engine::GameObject* container = m_RotationContainer.Get();
    if (!container) return;
    engine::Transform& t = container->GetTransform();
    const engine::vec3 euler = t.GetLocalEulerAngles();
    const float maxAngle = m_MaxRotateAngle();
    const float target = RotationY < 0 ? -maxAngle : RotationY > 0 ? maxAngle : 0.f;
    // Capped at 1 so that a long frame cannot turn past the target.
    const float step = std::clamp(m_RotateSpeed() * engine::Time::DeltaTime(), 0.f, 1.f);
    // The shortest way round: the difference wrapped into [0, 360), then taken as negative above 180.
    float delta = target - euler.y;
    // From yaw 350 to a target of 30 the difference is -320, which wraps to 40 and turns forward
    // through 360. From 30 to -30 it is -60, which wraps to 300 and becomes -60 again on the next
    // line.
    delta = std::clamp(delta - std::floor(delta / 360.f) * 360.f, 0.f, 360.f);
    if (delta > 180.f) delta -= 360.f;
    t.SetLocalEulerAngles({euler.x, euler.y + delta * step, euler.z});
}

}  // namespace Vorlek::RunnerGenerator
