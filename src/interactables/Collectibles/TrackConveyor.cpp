/*
 * Keeps a list of physics bodies and corrects each one every physics step so that it travels along
 * a line beside the road. A step turns the body's world position into track coordinates, lets it
 * go or holds it according to its distance, puts it on the belt's line, and writes position and
 * velocity back from a single road sample. Callers only add bodies; removal happens inside the
 * step.
 */
#include "interactables/Collectibles/TrackConveyor.h"

#include <algorithm>
#include <limits>

#include "core/Managers/LevelManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Register.h"
#include "engine/core/Transform.h"
#include "engine/physics/ConstantForce.h"
#include "engine/physics/Rigidbody.h"
#include "engine/spline/PathFollower.h"
#include "runner/Runner.h"
#include "runner/Track/TrackFrame.h"

namespace Vorlek::RunnerGenerator {

RS_REGISTER(TrackConveyor, "TrackConveyor") {
    b.Field<&TrackConveyor::m_Offset>("m_Offset");
    b.Field<&TrackConveyor::m_Height>("m_Height");
    b.Field<&TrackConveyor::m_From>("m_From");
    b.Field<&TrackConveyor::m_To>("m_To");
    b.Field<&TrackConveyor::m_RecycleBehind>("m_RecycleBehind");
}

void TrackConveyor::Add(engine::Rigidbody& rider) {
    // A second entry for the same body would correct it twice per step. A new entry starts with
    // distance -1, so its first step looks up the track position without a hint.
    if (!Carries(rider)) m_Riders.push_back({&rider});
}

bool TrackConveyor::Carries(const engine::Rigidbody& rider) const {
    return std::any_of(m_Riders.begin(), m_Riders.end(), [&rider](const Rider& r) { return r.body.Get() == &rider; });
}

namespace {

float TrackLength(const TrackFrame& track) { return track.HasPath() ? track.GetPath()->GetLength() : 0.f; }

float RunnerDistance() {
    const Managers::LevelManager* level = Managers::LevelManager::Instance();
    const Runner* runner = level ? level->m_Runner.Get() : nullptr;
    const engine::PathFollower* follower = runner ? runner->m_SplineController.Get() : nullptr;
    // Without a runner the distance is 0, which puts the recycling limit below zero for a positive
    // m_RecycleBehind.
    return follower ? follower->GetDistance() : 0.f;
}

}  // namespace

float TrackConveyor::StartDistance() const {
    const TrackFrame track = TrackFrame::OfLevel();
    // The share is scaled by the track's length: 0.25 of a track 200 long starts the belt at 50.
    return track.HasPath() ? m_From * TrackLength(track) : 0.f;
}

float TrackConveyor::EndDistance() const {
    const TrackFrame track = TrackFrame::OfLevel();
    // Without a path the end lies at the largest float, so riders are in practice not held at an
    // end.
    return track.HasPath() ? m_To * TrackLength(track) : std::numeric_limits<float>::max();
}

void TrackConveyor::FixedUpdate() {
    const TrackFrame track = TrackFrame::OfLevel().Pinned();  // moving the riders moves no road
    const float start = StartDistance(), end = EndDistance();
    const float recycleBefore = RunnerDistance() - m_RecycleBehind;  // nothing here moves the runner
    // The predicate does the whole step's work as well as the choice: returning true removes the
    // rider, and the corrections below are reached only by riders that stay.
    std::erase_if(m_Riders, [&](Rider& entry) {
        engine::Rigidbody* rider = entry.body.Get();
        // Dropping an inactive rider also drops its distance hint, so a pooled soldier added again
        // later starts with a fresh entry.
        if (!rider || !rider->GetGameObject().IsActiveInHierarchy()) return true;
        engine::Transform& t = rider->GetTransform();
        // A rider moves little between steps: where it was is a near hint (the answer is the same).
        TrackPoint p = entry.distance < 0 ? track.ToTrack(t.GetPosition()) : track.ToTrack(t.GetPosition(), entry.distance);
        if (p.distance < start) return true;  // behind the belt: it falls off
        // With the runner at 60 and a margin of 20, riders below 40 are given up.
        if (track.HasPath() && p.distance < recycleBefore) {
            rider->GetGameObject().SetActive(false);  // the army went by without it: back to its pool
            return true;
        }
        const bool atEnd = p.distance >= end;
        if (atEnd) p.distance = end;  // it waits at the far end
        const engine::SplineSample here = track.SampleAt(p.distance);
        const engine::vec3 forward = here.tangent, up = here.up;
        engine::vec3 v = rider->GetVelocity();
        // Takes away only the forward part of the speed: 6 forward becomes 0, while 2 backward is
        // kept.
        if (atEnd) v -= forward * std::max(glm::dot(v, forward), 0.f);
        float rise = glm::dot(v, up);
        // At or below the surface the rider is lifted onto it and loses its downward speed. Above
        // it, height and fall are left to physics.
        if (p.height <= m_Height) {
            p.height = m_Height;
            rise = std::max(rise, 0.f);
        }
        p.offset = m_Offset;
        entry.distance = p.distance;
        t.SetPosition(TrackFrame::ToWorld(p, here));  // `here` is the road's frame at p.distance
        // Rebuilding the velocity from its forward and upward parts drops the sideways part, which
        // would work against the fixed offset.
        rider->SetVelocity(forward * glm::dot(v, forward) + up * rise);
        // Keeps the push's strength and changes only its direction; a force of zero stays zero.
        if (engine::ConstantForce* push = rider->GetComponent<engine::ConstantForce>())
            push->SetForce(forward * glm::length(push->GetForce()));
        return false;
    });
}

}  // namespace Vorlek::RunnerGenerator
