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
    // Sets of a few entries each, the least lately used one making room: a frame asks for a few
    // dozen poses, and with one entry per hash slot two crowds whose phases met in a slot took
    // it from each other figure after figure (a fifth of all asks missed so).
    static constexpr std::size_t kWays = 4;
    static constexpr std::size_t kSets = 64;  // a power of two
    /// What an entry holds and when it was last asked for, apart from the entries so that a
    /// look through a set reads one cache line.
    struct Key {
        std::uint32_t phaseBits = 0;
        std::uint16_t lastUse = 0;  // m_Clock at the last ask
        std::uint8_t kind = 0;      // a PoseKind
        bool filled = false;
    };
    static_assert(sizeof(Key) == 8);
    alignas(64) std::array<Key, kWays * kSets> m_Keys{};
    std::array<Entry, kWays * kSets> m_Entries{};
    std::uint16_t m_Clock = 0;
    std::size_t m_Last = 0;  // the entry the last call gave
};

}  // namespace engine
