// The timing report's part in making a world (--timings).
#include "engine/core/Application.h"
#include "engine/core/World.h"
#include "perf/RunTimings.h"

namespace Vorlek::Perf {
namespace {

/// Last in every phase: closes the frame the report's first part opened.
class RunTimingsClose final : public engine::EngineSystem {
public:
    explicit RunTimingsClose(RunTimings& timings) : m_Timings(timings) {}
    int GetOrder() const override { return 1 << 30; }
    void Render() override { m_Timings.DrawingDone(); }
    void EndFrame() override { m_Timings.FrameDone(); }

private:
    RunTimings& m_Timings;
};

void OnWorldCreated(engine::World& world, const engine::AppConfig& config) {
    if (!config.timings) return;
    RunTimings& timings = world.AddSystem<RunTimings>(config.frames, !config.headless);
    world.AddSystem<RunTimingsClose>(timings);
}

}  // namespace
}  // namespace Vorlek::Perf

RS_ENGINE_MODULE("perf", &Vorlek::Perf::OnWorldCreated)
