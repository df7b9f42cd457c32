#pragma once
#include <cstdint>
#include <vector>

namespace Vorlek::Perf {

/// A distribution of frame times in whole microseconds, kept as a histogram made once, so
/// adding a frame never allocates: median and high percentiles to the microsecond up to 20 ms,
/// longer frames counted in the last bucket (the maximum is kept exactly).
class FrameTimes {
public:
    FrameTimes();
    void Add(double seconds);
    std::uint64_t GetCount() const { return m_Count; }
    double GetMaxSeconds() const { return m_Max; }
    double GetTotalSeconds() const { return m_Total; }
    /// The time below which `fraction` (0..1) of the frames fall, in seconds (0 without frames).
    double Percentile(double fraction) const;

private:
    std::vector<std::uint32_t> m_Buckets;  // one per microsecond
    std::uint64_t m_Count = 0;
    double m_Max = 0;
    double m_Total = 0;
};

}  // namespace Vorlek::Perf
