/*
 * Produces repeatable random numbers: NextU32 steps the 64-bit state, and the other draws shape
 * its output. Random forwards to the current world's generator, so its callers share one sequence
 * and an extra draw shifts later results.
 */
#include "engine/core/Random.h"

#include <cmath>

#include "engine/core/World.h"

namespace engine {

void RandomGenerator::Seed(std::uint64_t seed) {
    m_State = 0;
    // The increment must be odd for the state to run through its full period of 2^64.
    m_Inc = (seed << 1u) | 1u;
    NextU32();
    m_State += seed;
    NextU32();
}

std::uint32_t RandomGenerator::NextU32() {
    const std::uint64_t old = m_State;
    m_State = old * 6364136223846793005ULL + m_Inc;
    const auto xorshifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
    const auto rot = static_cast<std::uint32_t>(old >> 59u);
    // The mask turns a left shift of 32 into 0 when rot is 0, since shifting by the full width is
    // undefined.
    return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

// 24 bits fit a float exactly, and the largest result, 16777215 / 16777216, stays below 1.
float RandomGenerator::NextFloat01() { return static_cast<float>(NextU32() >> 8) * (1.f / 16777216.f); }

float RandomGenerator::Value() { return static_cast<float>(NextU32() >> 8) * (1.f / 16777215.f); }

int RandomGenerator::Range(int lo, int hi) {
    if (hi <= lo) return lo;
    // Widened first, because hi - lo can overflow an int.
    const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(hi) - lo);
    // Rejection keeps every value equally likely.
    const std::uint64_t limit = (std::uint64_t{1} << 32) - ((std::uint64_t{1} << 32) % span);
    std::uint64_t v;
    // For a span of 3, limit is 4294967295, so only that one draw is repeated.
    do v = NextU32();
    while (v >= limit);
    return static_cast<int>(lo + static_cast<std::int64_t>(v % span));
}

float RandomGenerator::Range(float lo, float hi) { return lo + (hi - lo) * Value(); }

vec2 RandomGenerator::InsideUnitCircle() {
    for (;;) {
        // Braces evaluate left to right, so x takes the first draw on every compiler.
        const vec2 p{NextFloat01() * 2.f - 1.f, NextFloat01() * 2.f - 1.f};
        if (glm::dot(p, p) <= 1.f) return p;
    }
}

vec3 RandomGenerator::InsideUnitSphere() {
    for (;;) {
        const vec3 p{NextFloat01() * 2.f - 1.f, NextFloat01() * 2.f - 1.f, NextFloat01() * 2.f - 1.f};
        if (glm::dot(p, p) <= 1.f) return p;
    }
}

RandomGenerator& Random::Generator() { return World::Current().GetRandom(); }
void Random::Seed(std::uint64_t seed) { Generator().Seed(seed); }
int Random::Range(int lo, int hi) { return Generator().Range(lo, hi); }
float Random::Range(float lo, float hi) { return Generator().Range(lo, hi); }
vec2 Random::InsideUnitCircle() { return Generator().InsideUnitCircle(); }
vec3 Random::InsideUnitSphere() { return Generator().InsideUnitSphere(); }
float Random::Value() { return Generator().Value(); }

}  // namespace engine
