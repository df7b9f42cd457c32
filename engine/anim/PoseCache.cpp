#include "engine/anim/PoseCache.h"

#include <cstring>

namespace engine {

const PoseCache::Entry& PoseCache::Get(PoseKind kind, float phase) {
    std::uint32_t bits;
    std::memcpy(&bits, &phase, sizeof bits);
    // Phases in step are equal bit for bit; mixing the bits spreads neighbouring phases apart.
    std::uint32_t h = (bits ^ (bits >> 15)) * 0x2c1b3c6dU;
    h ^= static_cast<std::uint32_t>(kind) * 0x9e3779b9U;
    h ^= h >> 16;
    Entry& e = m_Entries[h & (kSize - 1)];
    if (e.filled && e.kind == kind && e.phaseBits == bits) return e;
    const StickPose pose = EvaluatePose(kind, phase);
    // The pose it replaces is mostly of the same motion: joints that hold still in it (an
    // elbow's fixed bend, the arms on the gun) keep their rotations without a conversion.
    if (e.filled) StickFigureRig::UpdateJointRotations(e.pose, pose, e.rotations);
    else e.rotations = StickFigureRig::JointRotations(pose);
    e.kind = kind;
    e.phaseBits = bits;
    e.filled = true;
    e.pose = pose;
    return e;
}

PoseCache& PoseCache::Shared() {
    thread_local PoseCache cache;
    return cache;
}

}  // namespace engine
