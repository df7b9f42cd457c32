/*
 * Times each frame at its phase borders and prints the totals once. BeginFrame stamps the start,
 * Render the end of logic, DrawingDone the end of drawing, and FrameDone sorts the results into
 * the histograms; they must run in that order, since each reads stamps left by the earlier ones.
 * Raised game events set the flags that tell play frames and the first interactive frame apart.
 * Printing happens at the last frame, at a quit request or in the destructor, whichever comes
 * first.
 */
#include "perf/RunTimings.h"

#include <sys/resource.h>

#include <time.h>

#include <cstdio>

#include "core/Managers/EventManager.h"
#include "core/Managers/GameEvents.h"
#include "core/Managers/LevelManager.h"
#include "engine/core/Application.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "runner/Runner.h"

namespace Vorlek::Perf {

namespace Events = Managers::GameEvents;

namespace {

// Taken while the program sets itself up, before main: the start of everything the game does.
const RunTimings::Clock::time_point g_ProcessStart = RunTimings::Clock::now();

double Seconds(RunTimings::Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// CPU time of the calling thread only, so it has to be read on the same thread at both ends of a
// span.
double ThreadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Adding 0.5 before the cut rounds to the nearest microsecond: 24.6 becomes 25.
long Micros(double seconds) { return static_cast<long>(seconds * 1e6 + 0.5); }

void PrintFrames(const char* kind, const FrameTimes& times, const char* extra = "") {
    // An empty kind prints no line at all, so a run without a clash has no clash lines.
    if (times.GetCount() == 0) return;
    std::printf("timings frames kind=%s count=%llu total_s=%.4f median_us=%ld p99_us=%ld max_us=%ld%s\n", kind,
                static_cast<unsigned long long>(times.GetCount()), times.GetTotalSeconds(), Micros(times.Percentile(0.5)), Micros(times.Percentile(0.99)),
                Micros(times.GetMaxSeconds()), extra);
}

}  // namespace

RunTimings::Clock::time_point RunTimings::ProcessStart() { return g_ProcessStart; }

RunTimings::RunTimings(long frameLimit, bool windowed) : m_FrameLimit(frameLimit), m_Windowed(windowed) {
    m_Loads.reserve(64);
    // The observer lives in the world's statics, which go before the world's systems.
    Managers::EventManager::AddRaiseObserver([this](const std::string& name, const Managers::EventPayload*) { OnRaise(name); });
}

RunTimings::~RunTimings() { Print(); }  // a run that ended some other way

void RunTimings::OnRaise(const std::string& name) {
    if (name == Events::WaitTapToPlayStart) m_TapRaised = true;
    else if (name == Events::PlayStart) {
        m_InPlay = true;
        // Kept in game time, so the busiest frame can be given relative to the start of its own
        // play.
        m_PlayStart = engine::World::Current().GetTime().time;
    } else if (name == Events::PlayEnd) m_InPlay = false;
}

namespace {
// A missing level manager or runner counts as not in the clash.
bool RunnerInClash() {
    const Managers::LevelManager* level = Managers::LevelManager::Instance();
    const RunnerGenerator::Runner* runner = level ? level->m_Runner.Get() : nullptr;
    return runner && runner->GetRunnerState() == RunnerGenerator::RunnerState::Clash;
}
}  // namespace

void RunTimings::BeginFrame() {
    const Clock::time_point now = Clock::now();
    // A default stamp means this is the first frame, which has no interval yet. The interval
    // belongs to the frame before, so it is filed under that frame's clash flag before the flag is
    // renewed below.
    if (m_LastFrameStart != Clock::time_point{}) {
        m_Interval.Add(Seconds(now - m_LastFrameStart));
        if (m_ClashFrame) m_ClashInterval.Add(Seconds(now - m_LastFrameStart));
    }
    m_ClashFrame = RunnerInClash();
    m_LastFrameStart = now;
    m_FrameStart = now;
    m_CpuStart = ThreadCpuSeconds();
    // Stays false if Render is not called in this frame; FrameDone then takes its own time as the
    // end of logic.
    m_LogicTimed = false;
}

// Runs ahead of the other systems' Render because of its order, so the stamp falls before their
// drawing.
void RunTimings::Render() {
    m_LogicDone = Clock::now();
    m_CpuLogicDone = ThreadCpuSeconds();
    m_LogicTimed = true;
}

void RunTimings::DrawingDone() {
    // Without a window, or without a stamp from Render in this frame, there is no drawing span to
    // measure.
    if (!m_Windowed || !m_LogicTimed) return;
    const Clock::time_point now = Clock::now();
    m_Drawn.Add(Seconds(now - m_LogicDone));
    if (m_ClashFrame) m_ClashWhole.Add(Seconds(now - m_FrameStart));
}

void RunTimings::FrameDone() {
    const Clock::time_point now = Clock::now();
    const double logic = Seconds((m_LogicTimed ? m_LogicDone : now) - m_FrameStart);
    const double cpu = (m_LogicTimed ? m_CpuLogicDone : ThreadCpuSeconds()) - m_CpuStart;
    m_All.Add(logic);
    engine::World& world = engine::World::Current();
    // The flag is read at the end of the frame, so the frame that raises PlayStart counts as play
    // and the one that raises PlayEnd does not.
    if (m_InPlay) {
        // Compared before Add, because Add raises the maximum and the test would then fail for the
        // new busiest frame.
        if (logic > m_Play.GetMaxSeconds()) m_BusiestAt = world.GetTime().time - m_PlayStart;
        m_Play.Add(logic);
        m_PlayCpu.Add(cpu);
    }
    if (m_ClashFrame) {
        m_Clash.Add(logic);
        m_ClashCpu.Add(cpu);
    }
    // The event only sets a flag. The time is taken here, so it includes the whole frame that
    // raised it, and only the first such frame counts.
    if (m_TapRaised && !m_InteractiveSeen) {
        m_InteractiveSeen = true;
        m_Interactive = now;
        m_InteractiveFrame = world.GetTime().frameCount;
    }
    NoteNewLoads();
    // A limit of zero or less means no limit.
    const bool lastFrame = m_FrameLimit > 0 && static_cast<long>(world.GetTime().frameCount) >= m_FrameLimit;
    if (lastFrame || engine::Application::IsQuitRequested()) Print();
}

void RunTimings::NoteNewLoads() {
    for (const auto& scene : engine::World::Current().GetScenes().GetLoaded()) {
        // Load numbers act as a high-water mark, so a scene that stays loaded is noted once. This
        // relies on the list running in rising load number.
        if (scene->GetLoadNumber() <= m_LastLoadNumber) continue;
        m_LastLoadNumber = scene->GetLoadNumber();
        m_Loads.push_back({scene->GetName(), scene->GetLoadSeconds()});
    }
}

void RunTimings::Print() {
    // The destructor calls this too, after a normal end has already printed.
    if (m_Printed) return;
    m_Printed = true;
    const Clock::time_point now = Clock::now();
    if (m_InteractiveSeen)
        std::printf("timings startup ms=%.2f frame=%llu clock=%.6f\n", Seconds(m_Interactive - g_ProcessStart) * 1e3,
                    static_cast<unsigned long long>(m_InteractiveFrame), Seconds(m_Interactive.time_since_epoch()));
    for (const Load& load : m_Loads) std::printf("timings load scene=%s ms=%.3f\n", load.scene.c_str(), load.seconds * 1e3);

    // Covers user and system time of the whole process with all its threads, unlike the per-thread
    // clock used for frames.
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const double cpu = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                       static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
    const double wall = Seconds(now - g_ProcessStart);
    // The destructor may run when no world is current; frames and simulated time are then printed
    // as 0.
    const engine::TimeState* time = engine::World::HasCurrent() ? &engine::World::Current().GetTime() : nullptr;
    const double simulated = time ? time->unscaledTime : 0;
    std::printf("timings run frames=%llu simulated_s=%.2f wall_s=%.4f cpu_s=%.4f x_real_time=%.1f peak_rss_kib=%ld\n",
                static_cast<unsigned long long>(time ? time->frameCount : 0), simulated, wall, cpu, wall > 0 ? simulated / wall : 0,
                usage.ru_maxrss);
    PrintFrames("all", m_All);
    char busiest[48];
    std::snprintf(busiest, sizeof busiest, " max_at_s=%.2f", m_BusiestAt);
    PrintFrames("play", m_Play, busiest);
    PrintFrames("play_cpu", m_PlayCpu);
    PrintFrames("drawn", m_Drawn);
    if (m_Windowed) PrintFrames("interval", m_Interval);
    PrintFrames("clash", m_Clash);
    PrintFrames("clash_cpu", m_ClashCpu);
    PrintFrames("clash_whole", m_ClashWhole);
    if (m_Windowed) PrintFrames("clash_interval", m_ClashInterval);
    std::fflush(stdout);
}

}  // namespace Vorlek::Perf
