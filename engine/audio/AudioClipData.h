#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

/// Decoded sound: float samples in -1..1, interleaved by channel. Immutable once shared with
/// the mixer (clips hand it out as a shared pointer to const).
struct AudioClipData {
    std::vector<float> samples;
    int channels = 1;
    int frequency = 44100;  // frames per second

    std::int64_t GetFrameCount() const { return channels > 0 ? static_cast<std::int64_t>(samples.size()) / channels : 0; }
};

/// Decodes a RIFF WAVE file held in memory: PCM 8, 16, 24 or 32 bit, or IEEE float 32 or 64
/// bit, 1 to 8 channels (also in the extensible format). False with `error` set otherwise; a
/// data chunk cut short by a truncated file keeps the whole frames that are there.
bool DecodeWav(const std::string& bytes, AudioClipData& out, std::string& error);

}  // namespace engine
