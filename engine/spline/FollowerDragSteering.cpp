/*
 * Turns sideways drags into the sideways offset of a path follower. Between OnEnable and OnDisable
 * a gesture listener moves m_Target and nothing else; Update then eases the follower towards it,
 * reading the present offset back from the follower each frame instead of keeping a copy.
 */
#include "engine/spline/FollowerDragSteering.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Register.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/spline/PathFollower.h"

namespace engine {

RS_REGISTER(FollowerDragSteering, "FollowerDragSteering") {
    b.Field<&FollowerDragSteering::m_Follower>("m_Follower");
    b.Field<&FollowerDragSteering::m_UnitsPerPixel>("m_UnitsPerPixel");
    b.Field<&FollowerDragSteering::m_Limits>("m_Limits");
    b.Field<&FollowerDragSteering::m_Smoothing>("m_Smoothing");
    b.Field<&FollowerDragSteering::m_Height>("m_Height");
}

PathFollower* FollowerDragSteering::FindFollower() const { return m_Follower ? m_Follower.Get() : GetComponent<PathFollower>(); }

void FollowerDragSteering::OnEnable() {
    if (const PathFollower* f = FindFollower()) m_Target = f->GetOffset().x;
    m_GestureListener = Input::OnGesture().Add([this](const FingerList& fingers) {
        if (fingers.empty() || fingers[0]->IsCapturedByOverlay()) return;
        // Sorted because std::clamp needs the lower bound first, so m_Limits may be given either
        // way round.
        const float lo = std::min(m_Limits.x, m_Limits.y), hi = std::max(m_Limits.x, m_Limits.y);
        m_Target = std::clamp(m_Target + fingers[0]->GetScaledDelta().x * m_UnitsPerPixel, lo, hi);
    });
}

void FollowerDragSteering::OnDisable() { Input::OnGesture().Remove(m_GestureListener); }

void FollowerDragSteering::Update() {
    PathFollower* f = FindFollower();
    if (!f) return;
    const float x = f->GetOffset().x;
    // Frame-rate independent easing: the same share of the gap closes per second at any rate.
    const float k = m_Smoothing > 0 ? 1.f - std::exp(-Time::DeltaTime() / m_Smoothing) : 1.f;
    // With m_Smoothing 0.08 and a 0.016 s frame, k is about 0.18, so a gap of 1 shrinks to 0.82.
    f->SetOffset({x + (m_Target - x) * k, m_Height});
}

}  // namespace engine
