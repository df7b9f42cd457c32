/*
 * Gives feedback steps their shared plumbing. The player binds a step through Initialize; after
 * that Play, Stop and Reset reach the Custom hooks only while the step is active. Direction and
 * routines come from the bound player, the clock choice from the timing record. An unbound step is
 * tolerated: its direction reads as Normal, CanPlay is false and StartRoutine hands back an empty
 * handle.
 */
#include "engine/feedback/FeedbackStep.h"

#include "engine/core/GameObject.h"
#include "engine/core/Register.h"
#include "engine/core/Time.h"
#include "engine/feedback/FeedbackPlayer.h"

namespace engine {

RS_REGISTER(FeedbackTiming, "FeedbackTiming") {
    b.Field<&FeedbackTiming::m_InitialDelay>("m_InitialDelay");
    b.Field<&FeedbackTiming::m_TimeMode>("m_TimeMode");
    b.Field<&FeedbackTiming::m_ConstantIntensity>("m_ConstantIntensity");
}

RS_REGISTER(FeedbackStep, "FeedbackStep") {
    b.Field<&FeedbackStep::m_Active>("m_Active");
    b.Field<&FeedbackStep::m_Label>("m_Label");
    b.Field<&FeedbackStep::m_Timing>("m_Timing");
    b.Field<&FeedbackStep::m_TimeMultiplier>("m_TimeMultiplier");
}

// Both pointers are set before the hook runs, so CustomInitialization can already use the player's
// services. The hook runs for an inactive step too.
void FeedbackStep::Initialize(FeedbackPlayer& player, GameObject& owner) {
    m_Player = &player;
    m_Owner = &owner;
    CustomInitialization(owner);
}

void FeedbackStep::Play(const vec3& position, float intensity) {
    if (m_Active) CustomPlay(position, intensity);
}

void FeedbackStep::Stop(const vec3& position, float intensity) {
    if (m_Active) CustomStop(position, intensity);
}

void FeedbackStep::Reset() {
    if (m_Active) CustomReset();
}

FeedbackDirection FeedbackStep::GetDirection() const { return m_Player ? m_Player->GetDirection() : FeedbackDirection::Normal; }
bool FeedbackStep::IsReversed() const { return GetDirection() == FeedbackDirection::Reversed; }

float FeedbackStep::GetFrameTime() const {
    return m_Timing.m_TimeMode == FeedbackTimeMode::Unscaled ? Time::UnscaledDeltaTime() : Time::DeltaTime();
}

// A player with m_PlayOnEnable passes even while it is not active and enabled; StartRoutine still
// refuses if its object is inactive.
bool FeedbackStep::CanPlay() const {
    return m_Active && m_Player && (m_Player->IsActiveAndEnabled() || m_Player->m_PlayOnEnable);
}

RoutineHandle FeedbackStep::StartRoutine(Routine routine) {
    if (!m_Player || !m_Player->GetGameObject().IsActiveInHierarchy()) return {};
    return m_Player->StartRoutine(std::move(routine));
}

void FeedbackStep::StopRoutine(const RoutineHandle& handle) {
    if (m_Player) m_Player->StopRoutine(handle);
}

std::string FeedbackStep::ToString() const { return m_Label.empty() ? std::string(GetClass().name) : m_Label; }

}  // namespace engine
