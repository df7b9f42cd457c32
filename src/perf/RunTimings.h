#pragma once
// --timings: what a run cost, printed on stdout when it ends (tools/bench/process_bench.py reads
// it; docs/performance.md gives the figures):
//
//   timings startup ms=21.4 frame=4 clock=8123.456789
//   timings load scene=Level_1 ms=3.12
//   timings run frames=9000 simulated_s=150.00 wall_s=0.271 cpu_s=0.262 x_real_time=553.5 peak_rss_kib=20480
//   timings frames kind=all count=9000 total_s=0.2400 median_us=24 p99_us=61 max_us=3520
//   timings frames kind=play count=7000 total_s=0.1900 median_us=26 p99_us=70 max_us=410 max_at_s=38.20
//
// - startup: from the program's start (its static set-up, after the system loaded its libraries)
//   to the end of the first frame that waits for the player's tap ("WaitTapToPlayStart"); clock
//   is the monotonic clock then, in seconds, so a caller that noted the clock when it started the
//   process can add the time before;
// - load: every scene loaded from a file, in load order: the main-thread time of reading,
//   parsing and building it (Scene::GetLoadSeconds);
// - run: frames run, game seconds they stepped, wall and process CPU seconds since the start,
//   simulated seconds per wall second, the process's peak resident memory;
// - frames: the time of a frame's logic and physics (its start to the drawing, which a headless
//   run has none of), over every frame and over the frames of play ("PlayStart" .. "PlayEnd");
//   max_at_s is when the busiest play frame came, in game seconds since its "PlayStart";
//   kind=clash: the frames that began with the level's runner in the clash; kind=play_cpu and
//   kind=clash_cpu: the same frames in the main thread's CPU time (a frame the system paused to
//   run something else counts only what it ran); windowed also
//   kind=clash_whole (their logic and drawing, up to the swap: the frame's own cost whatever the
//   pacing) and kind=clash_interval (from one's start to the next: what a player sees);
// - a windowed run adds kind=drawn (the drawing, up to the swap and the wait for the previous
//   frame) and kind=interval (from one frame's start to the next: what a player sees).
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/EngineSystem.h"
#include "perf/FrameTimes.h"

namespace Vorlek::Managers {
class EventPayload;
}

namespace Vorlek::Perf {

class RunTimings final : public engine::EngineSystem {
public:
    using Clock = std::chrono::steady_clock;

    RunTimings(long frameLimit, bool windowed);
    ~RunTimings() override;
    RunTimings(const RunTimings&) = delete;
    RunTimings& operator=(const RunTimings&) = delete;

    /// First in every phase; its closing part (added with it) is last.
    int GetOrder() const override { return -(1 << 30); }
    void BeginFrame() override;
    void Render() override;

    /// The closing part's calls: the last drawing is done, the frame is over.
    void DrawingDone();
    void FrameDone();

    /// When the program started (its static set-up).
    static Clock::time_point ProcessStart();

private:
    void OnRaise(const std::string& name);
    void NoteNewLoads();
    void Print();

    long m_FrameLimit = -1;
    bool m_Windowed = false;
    Clock::time_point m_FrameStart{}, m_LogicDone{}, m_LastFrameStart{};
    bool m_LogicTimed = false;
    bool m_TapRaised = false, m_InteractiveSeen = false;
    Clock::time_point m_Interactive{};
    std::uint64_t m_InteractiveFrame = 0;
    bool m_InPlay = false;
    double m_PlayStart = 0;       // game seconds at "PlayStart"
    double m_BusiestAt = 0;       // game seconds into its play of the busiest play frame
    struct Load {
        std::string scene;
        double seconds;
    };
    std::vector<Load> m_Loads;
    std::uint64_t m_LastLoadNumber = 0;
    bool m_ClashFrame = false;  // the frame being timed began with the runner in the clash
    FrameTimes m_All, m_Play, m_Drawn, m_Interval, m_Clash, m_ClashWhole, m_ClashInterval;
    // The same frames' logic in the main thread's CPU time: what the frame cost, without the
    // time a busy machine gave other processes in the middle of it.
    double m_CpuStart = 0, m_CpuLogicDone = 0;
    FrameTimes m_PlayCpu, m_ClashCpu;
    bool m_Printed = false;
};

}  // namespace Vorlek::Perf
