#pragma once
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {

class PathFollower;

/// Steers a path follower sideways with horizontal drags of the first finger (or the mouse):
/// the drag moves a target offset, kept within `m_Limits`, and the follower's sideways offset
/// slides towards it, taking about `m_Smoothing` seconds to close most of the gap. Its
/// height above the path stays `m_Height`.
class FollowerDragSteering final : public Behaviour {
    RS_CLASS(FollowerDragSteering, Behaviour)
public:
    Ref<PathFollower> m_Follower;  // empty: the follower on this object
    float m_UnitsPerPixel = 0.02f;  // per reference pixel (1080 wide), so every screen steers alike
    vec2 m_Limits{-2, 2};
    float m_Smoothing = 0.08f;
    float m_Height = 0;

    float GetTarget() const { return m_Target; }

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    PathFollower* FindFollower() const;
    float m_Target = 0;
    std::uint64_t m_GestureListener = 0;
};

}  // namespace engine
