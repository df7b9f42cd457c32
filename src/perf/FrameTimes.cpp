/*
 * Sorts frame times into fixed buckets and reads percentiles by counting up through them.
 */
#include "perf/FrameTimes.h"

#include <algorithm>
#include <cmath>

namespace Vorlek::Perf {

namespace {
constexpr std::size_t kBuckets = 20000;  // 20 ms in microseconds
}

FrameTimes::FrameTimes() : m_Buckets(kBuckets + 1, 0) {}

void FrameTimes::Add(double seconds) {
    // Written as a negation so that NaN also becomes 0, not just negative times.
    if (!(seconds >= 0)) seconds = 0;
    const double micros = seconds * 1e6;
    const std::size_t bucket = micros >= static_cast<double>(kBuckets) ? kBuckets : static_cast<std::size_t>(micros);
    ++m_Buckets[bucket];
    ++m_Count;
    m_Max = std::max(m_Max, seconds);
    m_Total += seconds;
}

double FrameTimes::Percentile(double fraction) const {
    if (m_Count == 0) return 0;
    const auto rank = static_cast<std::uint64_t>(std::ceil(std::clamp(fraction, 0.0, 1.0) * static_cast<double>(m_Count)));
    std::uint64_t seen = 0;
    for (std::size_t i = 0; i < m_Buckets.size(); ++i) {
        seen += m_Buckets[i];
        // Half of 5 frames gives rank 3. The bucket's midpoint is returned, capped so it never
        // exceeds the true maximum.
        if (seen >= std::max<std::uint64_t>(rank, 1)) return i == kBuckets ? m_Max : std::min(m_Max, (static_cast<double>(i) + 0.5) * 1e-6);
    }
    return m_Max;
}

}  // namespace Vorlek::Perf
