/*
 * Starts the steps of a list in order, forwards or backwards. When nothing has to wait, Play calls
 * the steps directly; otherwise PlaySequence walks the list as a routine, pausing at holding steps
 * and handing delayed ones to PlayStepLater. Handles of these routines are kept in m_OwnRoutines
 * so that Stop can cancel starts still to come. The time of the last Play is the only record of
 * playing, and -1 means not playing.
 */
#include "engine/feedback/FeedbackPlayer.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Register.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace engine {

RS_REGISTER(FeedbackPlayer, "FeedbackPlayer") {
    b.Field<&FeedbackPlayer::m_Feedbacks>("m_Feedbacks");
    b.Field<&FeedbackPlayer::m_Direction>("m_Direction");
    b.Field<&FeedbackPlayer::m_PlayOnEnable>("m_PlayOnEnable");
}

namespace {
Wait::Awaiter WaitOn(FeedbackTimeMode mode, float seconds) {
    return mode == FeedbackTimeMode::Unscaled ? Wait::SecondsRealtime(seconds) : Wait::Seconds(seconds);
}
}  // namespace

void FeedbackPlayer::Initialize() {
    if (m_Initialized) return;
    // Set before the loop, so a step that calls back into Initialize does not start it again.
    m_Initialized = true;
    for (auto& step : m_Feedbacks)
        if (step) step->Initialize(*this, GetGameObject());
}

FeedbackStep& FeedbackPlayer::AddStep(std::unique_ptr<FeedbackStep> step) {
    FeedbackStep& ref = *step;
    m_Feedbacks.push_back(std::move(step));
    // Before initialisation nothing is done here, as Initialize will reach the new step through
    // the list.
    if (m_Initialized) ref.Initialize(*this, GetGameObject());
    return ref;
}

// Visits active steps only. Reversed with three steps, k = 0, 1, 2 gives i = 2, 1, 0.
template <class Fn>
void FeedbackPlayer::ForEachInOrder(Fn&& fn) const {
    const std::size_t n = m_Feedbacks.size();
    for (std::size_t k = 0; k < n; ++k) {
        const std::size_t i = m_Direction == FeedbackDirection::Reversed ? n - 1 - k : k;
        FeedbackStep* step = m_Feedbacks[i].get();
        if (step && step->IsActive()) fn(i, *step);
    }
}

// A holding step with no duration does not count, since there would be nothing to wait for.
bool FeedbackPlayer::NeedsSequence() const {
    bool needs = false;
    ForEachInOrder([&](std::size_t, const FeedbackStep& s) {
        needs = needs || s.m_Timing.m_InitialDelay > 0 || (s.HoldsSequence() && s.GetDuration() > 0);
    });
    return needs;
}

void FeedbackPlayer::Play() { Play(GetTransform().GetPosition(), 1.f); }

// Playing again does not cancel an earlier sequence that is still waiting; both run on.
void FeedbackPlayer::Play(const vec3& position, float intensity) {
    if (!GetGameObject().IsActiveInHierarchy()) return;  // nothing can run on an inactive object
    Initialize();
    m_LastPlayTime = Time::TimeSinceStart();
    // Drops finished handles, so the list does not grow with every Play.
    std::erase_if(m_OwnRoutines, [](const RoutineHandle& h) { return !h.IsRunning(); });
    if (!NeedsSequence()) {
        // Everything starts now: no routine, no allocation.
        ForEachInOrder([&](std::size_t, FeedbackStep& s) { s.Play(position, intensity); });
        return;
    }
    if (RoutineHandle h = StartRoutine(PlaySequence(position, intensity)); h.IsRunning()) m_OwnRoutines.push_back(h);
}

// The position is taken by value because the routine outlives the call to Play, and a reference
// could dangle after the first wait.
Routine FeedbackPlayer::PlaySequence(vec3 position, float intensity) {
    // Walks the steps in play order; indices are re-checked after each wait, as the list may
    // have changed meanwhile.
    const std::size_t n = m_Feedbacks.size();
    const bool reversed = m_Direction == FeedbackDirection::Reversed;
    for (std::size_t k = 0; k < n && k < m_Feedbacks.size(); ++k) {
        const std::size_t i = reversed ? n - 1 - k : k;
        // When the list has shrunk during a wait, a reversed walk may meet indices past the end;
        // it skips them and goes on to the lower ones.
        if (i >= m_Feedbacks.size()) continue;
        FeedbackStep* step = m_Feedbacks[i].get();
        if (!step || !step->IsActive()) continue;
        if (step->HoldsSequence()) {
            step->Play(position, intensity);
            // Read after the step has played and before the wait, so the pause uses the duration
            // the step has at this moment.
            const float hold = step->GetTotalDuration();
            if (hold > 0) {
                Wait::Awaiter wait = WaitOn(step->m_Timing.m_TimeMode, hold);
                co_await wait;
            }
            continue;
        }
        if (step->m_Timing.m_InitialDelay > 0) {
            // The delay runs in a routine of its own, so the steps after this one are not held up.
            // It counts from when the walk reaches the step, not from Play.
            if (RoutineHandle h = StartRoutine(PlayStepLater(i, step, position, intensity)); h.IsRunning()) m_OwnRoutines.push_back(h);
        } else {
            step->Play(position, intensity);
        }
    }
}

Routine FeedbackPlayer::PlayStepLater(std::size_t index, const FeedbackStep* step, vec3 position, float intensity) {
    Wait::Awaiter wait = WaitOn(step->m_Timing.m_TimeMode, step->m_Timing.m_InitialDelay);
    co_await wait;
    // The pointer serves only as an identity check after the wait: if the list has changed and
    // another step sits at this index, nothing plays.
    if (index < m_Feedbacks.size() && m_Feedbacks[index].get() == step) m_Feedbacks[index]->Play(position, intensity);
}

void FeedbackPlayer::StopOwnRoutines() {
    for (const RoutineHandle& h : m_OwnRoutines) StopRoutine(h);
    m_OwnRoutines.clear();
}

// Pending starts are cancelled first, so no delayed step can begin after the steps have been
// stopped.
void FeedbackPlayer::Stop() {
    StopOwnRoutines();
    m_LastPlayTime = -1;
    const vec3 position = GetTransform().GetPosition();
    ForEachInOrder([&](std::size_t, FeedbackStep& s) { s.Stop(position, 1.f); });
}

void FeedbackPlayer::ResetFeedbacks() {
    ForEachInOrder([](std::size_t, FeedbackStep& s) { s.Reset(); });
}

void FeedbackPlayer::Revert() {
    m_Direction = m_Direction == FeedbackDirection::Normal ? FeedbackDirection::Reversed : FeedbackDirection::Normal;
}

// Holding steps add up, while the others only reach out from the time held so far. A step of 0.2,
// a hold of 1 and a step of 0.5 give max(0.2, 1, 1 + 0.5) = 1.5. The direction matters: reversed,
// the same list gives max(0.5, 1, 1 + 0.2) = 1.2.
float FeedbackPlayer::GetTotalDuration() const {
    float held = 0, total = 0;
    ForEachInOrder([&](std::size_t, const FeedbackStep& s) {
        if (s.HoldsSequence()) {
            held += s.GetTotalDuration();
            total = std::max(total, held);
        } else {
            total = std::max(total, held + s.GetTotalDuration());
        }
    });
    return total;
}

bool FeedbackPlayer::IsPlaying() const {
    // The total is worked out anew on each call, so changing steps or direction during play
    // changes the answer.
    return m_LastPlayTime >= 0 && Time::TimeSinceStart() - m_LastPlayTime < GetTotalDuration();
}

void FeedbackPlayer::OnEnable() {
    if (m_PlayOnEnable) Play();
}

void FeedbackPlayer::OnDisable() {
    // A disabled player runs nothing: its routines and its steps' end here.
    StopAllRoutines();
    m_OwnRoutines.clear();
    m_LastPlayTime = -1;
    // Goes through the whole list instead of ForEachInOrder, so that steps switched off since they
    // played are told too.
    for (auto& step : m_Feedbacks)
        if (step) step->OnPlayerDisabled();
}

}  // namespace engine
