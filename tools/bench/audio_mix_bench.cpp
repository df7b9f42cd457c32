// The software mixer: one device buffer (1024 frames of 48 kHz stereo) with N voices playing.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/audio/AudioMixer.h"

using namespace engine;

namespace {

void BM_MixBuffer(benchmark::State& state) {
    auto clip = std::make_shared<AudioClipData>();
    clip->channels = 1;
    clip->frequency = 44100;
    // Two seconds of mono at a constant non-zero level.
    clip->samples.assign(44100 * 2, 0.01f);
    AudioMixer mixer;
    const int voices = static_cast<int>(state.range(0));
    // 44100 / 48000 is 0.91875, so odd voices get about 1.011 and even ones about -0.827: both
    // signs are mixed, and neither value is a whole number.
    for (int i = 0; i < voices; ++i) mixer.Start(clip, i * 100.0, 44100.0 / 48000.0 * (i % 2 ? 1.1 : -0.9), 0.5f, true);
    // 1024 frames of two channels take 2048 floats.
    std::vector<float> out(2048);
    for (auto _ : state) {
        // Clearing is inside the timed loop, so its cost counts too.
        std::fill(out.begin(), out.end(), 0.f);
        mixer.Mix(out.data(), 1024);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * 1024);
}
BENCHMARK(BM_MixBuffer)->Arg(1)->Arg(16)->Arg(48);

}  // namespace

BENCHMARK_MAIN();
