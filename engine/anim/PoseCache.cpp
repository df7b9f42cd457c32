#include "engine/anim/PoseCache.h"

#include <cstring>

namespace engine {

const PoseCache::Entry& PoseCache::Get(PoseKind kind, float phase) {
    std::uint32_t bits;
    std::memcpy(&bits, &phase, sizeof bits);
    const auto kindByte = static_cast<std::uint8_t>(kind);
    ++m_Clock;
    // A crowd in step asks for one pose figure after figure.
    if (Key& last = m_Keys[m_Last]; last.filled && last.kind == kindByte && last.phaseBits == bits) {
        last.lastUse = m_Clock;
        return m_Entries[m_Last];
    }
    // Phases in step are equal bit for bit; mixing the bits spreads neighbouring phases apart.
    std::uint32_t h = (bits ^ (bits >> 15)) * 0x2c1b3c6dU;
    h ^= static_cast<std::uint32_t>(kind) * 0x9e3779b9U;
    h ^= h >> 16;
    const std::size_t first = (h & (kSets - 1)) * kWays;
    std::size_t oldest = first;
    for (std::size_t i = first; i < first + kWays; ++i) {
        Key& k = m_Keys[i];
        if (k.filled && k.kind == kindByte && k.phaseBits == bits) {
            k.lastUse = m_Clock;
            m_Last = i;
            return m_Entries[i];
        }
        // An empty entry is taken first, else the one asked for longest ago (ages count modulo
        // the clock's range: after a long pause a less good one may go, never a wrong one).
        const auto age = [&](const Key& key) { return static_cast<std::uint16_t>(m_Clock - key.lastUse); };
        if (!k.filled || (m_Keys[oldest].filled && age(k) > age(m_Keys[oldest]))) oldest = i;
    }
    m_Keys[oldest] = Key{bits, m_Clock, kindByte, true};
    m_Last = oldest;
    Entry& e = m_Entries[oldest];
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
