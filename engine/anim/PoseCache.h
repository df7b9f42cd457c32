#pragma once
#include <array>
#include <cstdint>

#include "engine/anim/ProceduralPose.h"
#include "engine/anim/StickFigureRig.h"

namespace engine {

/// The procedural poses evaluated lately, with their joint rotations. A pose depends only on its
/// motion and phase, and crowds share both (an army spawned together runs in step, enemies stand
/// idle in step), so each distinct one is worked out once instead of once per figure: the figures
/// of one frame mostly find what an earlier one evaluated. Nothing goes stale (the same motion
/// and phase always give the same pose); a newer pose may take an older one's place.
class PoseCache {
public:
    struct Entry {
        PoseKind kind = PoseKind::None;
        std::uint32_t phaseBits = 0;
        bool filled = false;
        StickPose pose;
        StickJointRotations rotations;
    };

    /// EvaluatePose(kind, phase) and StickFigureRig::JointRotations of it. The entry stays valid
    /// until the next call.
    const Entry& Get(PoseKind kind, float phase);

    /// The cache the animators of this thread share (the engine runs on one).
    static PoseCache& Shared();

private:
    static constexpr std::size_t kSize = 64;  // a power of two
    std::array<Entry, kSize> m_Entries{};
};

}  // namespace engine
