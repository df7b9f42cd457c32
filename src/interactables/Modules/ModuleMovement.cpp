#include "interactables/Modules/ModuleMovement.h"

#include <algorithm>
#include <cmath>

#include "core/Managers/EventManager.h"
#include "engine/core/Register.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "interactables/Interactable.h"
#include "runner/Track/TrackFrame.h"

namespace Vorlek::Game {

RS_REGISTER(ModuleMovement::ActionProperty, "ModuleMovement.ActionProperty") {
    b.Field<&ModuleMovement::ActionProperty::m_Action>("m_Action");
    b.Field<&ModuleMovement::ActionProperty::m_ForwardSpeed>("m_ForwardSpeed");
    b.Field<&ModuleMovement::ActionProperty::m_VerticalSpeed>("m_VerticalSpeed");
    b.Field<&ModuleMovement::ActionProperty::m_MaxVerticalPos>("m_MaxVerticalPos");
}

RS_REGISTER(ModuleMovement, "ModuleMovement") {
    b.Field<&ModuleMovement::m_StartType>("m_StartType");
    b.Field<&ModuleMovement::m_ActionList>("m_ActionList");
    b.Field<&ModuleMovement::m_isActive>("m_isActive");
}

using Managers::EventManager;
using RunnerGenerator::Interactable;
using RunnerGenerator::TrackFrame;
using RunnerGenerator::TrackPoint;

void ModuleMovement::OnEnable() {
    BaseInteractableModule::OnEnable();
    if (EventManager::Instance()) EventManager::StartListening<&ModuleMovement::OnFinish>("OnFinish", this);
    if (m_StartType == StartType::Enable) StartActions();
}

void ModuleMovement::OnDisable() {
    BaseInteractableModule::OnDisable();
    EventManager::StopListening<&ModuleMovement::OnFinish>("OnFinish", this);
    // The routines end with the deactivation anyway; forget them so a later enable starts anew.
    StopActions();
}

void ModuleMovement::OnDamageAction() {
    if (m_StartType == StartType::Damage) StartActions();
}

void ModuleMovement::OnFinish(const Managers::EventPayload*) { StopActions(); }

void ModuleMovement::StartActions() {
    if (!m_UseModule || m_isActive) return;
    m_isActive = true;
    for (const ActionProperty& action : m_ActionList) actionRoutineList.push_back(StartRoutine(ActionRoutine(action)));
}

void ModuleMovement::StopActions() {
    if (!m_UseModule || !m_isActive) return;
    m_isActive = false;
    for (const engine::RoutineHandle& h : actionRoutineList) StopRoutine(h);
    actionRoutineList.clear();
}

// The motion is written in the track's frame: "forward" is along the road and the swing is a
// sideways offset from the road's centre line, so both follow a curve. On a level without a
// track the frame is the straight road along +z (forward = +z, sideways = x).
engine::Routine ModuleMovement::ActionRoutine(ActionProperty action) {
    engine::Ref<Interactable> target = interactable;
    if (!target) co_return;
    const TrackFrame track = TrackFrame::OfLevel();
    // Objects right of the centre line swing in the opposite phase from those left of it.
    const TrackPoint start = track.ToTrack(target->GetTransform().GetPosition());
    const float direction = start.offset > 0 ? 1.f : -1.f;
    float lastDistance = start.distance;  // where it was put last frame: a near hint (the same answer)
    for (;;) {
        Interactable* self = target.Get();
        if (!self) co_return;
        engine::Transform& t = self->GetTransform();
        const float dt = engine::Time::DeltaTime();
        TrackPoint p = track.ToTrack(t.GetPosition(), lastDistance);
        if (action.m_Action == ActionProperty::Action::MoveForward) {
            // A step along the object's own forward axis, taken on the road: its share along
            // the road advances the distance, its sideways share the offset, and the object
            // turns with the road.
            const engine::SplineSample here = track.SampleAt(p.distance);
            const engine::vec3 step = t.Forward() * (dt * action.m_ForwardSpeed);
            p.distance += glm::dot(step, here.tangent);
            p.offset += glm::dot(step, here.Right());
            const engine::SplineSample there = track.SampleAt(p.distance);
            const engine::quat turn = there.Rotation() * glm::inverse(here.Rotation());
            t.SetPositionAndRotation(TrackFrame::ToWorld(p, there), glm::normalize(turn * t.GetRotation()));
        } else {
            const float reach = std::abs(action.m_MaxVerticalPos);
            const float swing = action.m_MaxVerticalPos * std::sin(static_cast<float>(engine::Time::TimeSinceStart()) * action.m_VerticalSpeed * direction);
            const float targetOffset = std::clamp(swing, -reach, reach);
            p.offset += (targetOffset - p.offset) * engine::Clamp01(dt * 3.f);
            t.SetPosition(track.ToWorld(p));
        }
        lastDistance = p.distance;
        if (self->m_State != Interactable::State::None) co_return;
        co_await engine::Wait::NextFrame();
    }
}

}  // namespace Vorlek::Game
