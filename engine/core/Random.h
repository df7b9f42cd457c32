#pragma once
#include <cstdint>

#include "engine/core/Math.h"

namespace engine {

/// A small, fast, seedable generator (PCG32). The same seed gives the same sequence on every
/// platform, which the standard distributions do not promise.
class RandomGenerator {
public:
    explicit RandomGenerator(std::uint64_t seed = 0x853c49e6748fea9bULL) { Seed(seed); }
    void Seed(std::uint64_t seed);
    std::uint32_t NextU32();
    /// Uniform in [0, 1).
    float NextFloat01();

    /// Integer in [minInclusive, maxExclusive); returns minInclusive when the range is empty.
    int Range(int minInclusive, int maxExclusive);
    /// Float in [minInclusive, maxInclusive] (both ends can come out).
    float Range(float minInclusive, float maxInclusive);
    /// A point inside the unit circle (uniform over the disc).
    vec2 InsideUnitCircle();
    vec3 InsideUnitSphere();
    /// Uniform in [0, 1], both ends included.
    float Value();

private:
    std::uint64_t m_State = 0, m_Inc = 0;
};

/// The engine's generator of the current world.
class Random {
public:
    static void Seed(std::uint64_t seed);
    static int Range(int minInclusive, int maxExclusive);
    static float Range(float minInclusive, float maxInclusive);
    static vec2 InsideUnitCircle();
    static vec3 InsideUnitSphere();
    static float Value();
    static RandomGenerator& Generator();
};

}  // namespace engine
