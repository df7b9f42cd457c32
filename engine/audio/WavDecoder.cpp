/*
 * Turns the bytes of a WAV file into interleaved float samples. DecodeWav checks the RIFF header,
 * walks the chunks to collect the format and find the sample data, then validates the format
 * before it converts anything. ReadSample relies on those checks, since it tests neither the
 * format nor the bit depth it is given. The output is written only once every check has passed, so
 * a failed decode leaves it as it was.
 */
#include <cstring>

#include "engine/audio/AudioClipData.h"

namespace engine {

namespace {

// The top byte is made unsigned before the shift, because 0x80 shifted by 24 does not fit in an
// int.
std::uint32_t U32(const unsigned char* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24); }
std::uint16_t U16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatFloat = 3;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;

float ReadSample(const unsigned char* p, std::uint16_t format, int bits) {
    if (format == kFormatFloat) {
        if (bits == 32) {
            float f;
            // Copied rather than cast, since a sample may lie at an address not aligned for a
            // float.
            std::memcpy(&f, p, 4);
            return f;
        }
        double d;
        std::memcpy(&d, p, 8);
        return static_cast<float>(d);
    }
    switch (bits) {
        // 8-bit samples are unsigned with silence at 128: 0 gives -1 and 255 gives about 0.992.
        case 8: return (static_cast<float>(p[0]) - 128.f) / 128.f;
        case 16: return static_cast<float>(static_cast<std::int16_t>(U16(p))) / 32768.f;
        case 24: {
            std::int32_t v = p[0] | (p[1] << 8) | (p[2] << 16);
            // Extends the sign from bit 23: 0xFFFFFF is 16777215, and taking off 16777216 leaves
            // -1.
            if (v & 0x800000) v -= 0x1000000;
            return static_cast<float>(v) / 8388608.f;
        }
        default: return static_cast<float>(static_cast<std::int32_t>(U32(p))) / 2147483648.f;
    }
}

}  // namespace

bool DecodeWav(const std::string& bytes, AudioClipData& out, std::string& error) {
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t size = bytes.size();
    if (size < 12 || std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0) {
        error = "not a RIFF WAVE file";
        return false;
    }
    std::uint16_t format = 0, channels = 0, bits = 0;
    std::uint32_t rate = 0;
    bool haveFormat = false;
    const unsigned char* samples = nullptr;
    std::size_t sampleBytes = 0;

    std::size_t pos = 12;
    // A whole 8-byte chunk header must fit, which also keeps the subtraction for the available
    // bytes from wrapping below zero.
    while (pos + 8 <= size) {
        const unsigned char* chunk = data + pos;
        const std::size_t chunkSize = U32(chunk + 4);
        const std::size_t body = pos + 8;
        const std::size_t available = size - body;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            // Both the declared size and the bytes really present must cover the fields read
            // below.
            if (chunkSize < 16 || available < 16) {
                error = "format chunk too short";
                return false;
            }
            format = U16(data + body);
            channels = U16(data + body + 2);
            rate = U32(data + body + 4);
            bits = U16(data + body + 14);
            if (format == kFormatExtensible) {
                if (chunkSize < 26 || available < 26) {
                    error = "extensible format chunk too short";
                    return false;
                }
                format = U16(data + body + 24);  // first two bytes of the sub-format GUID
            }
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            samples = data + body;
            sampleBytes = chunkSize < available ? chunkSize : available;  // a cut file keeps what is there
            // The walk ends at the first data chunk, so the format chunk has to come before it.
            break;
        }
        // Chunks are padded to an even size.
        const std::size_t next = body + chunkSize + (chunkSize & 1);
        // Where size_t has 32 bits a huge chunk size can wrap the sum; without this stop the walk
        // could go back and never end.
        if (next <= pos) break;
        pos = next;
    }
    if (!haveFormat) {
        error = "no format chunk";
        return false;
    }
    if (!samples) {
        error = "no data chunk";
        return false;
    }
    const bool pcm = format == kFormatPcm && (bits == 8 || bits == 16 || bits == 24 || bits == 32);
    const bool flt = format == kFormatFloat && (bits == 32 || bits == 64);
    if (!pcm && !flt) {
        error = "unsupported sample format " + std::to_string(format) + " with " + std::to_string(bits) + " bits";
        return false;
    }
    if (channels < 1 || channels > 8) {
        error = "unsupported channel count " + std::to_string(channels);
        return false;
    }
    if (rate < 1000 || rate > 384000) {
        error = "unsupported sample rate " + std::to_string(rate);
        return false;
    }
    const std::size_t bytesPerSample = bits / 8;
    const std::size_t frameBytes = bytesPerSample * channels;
    // Whole frames only: 10 bytes of 16-bit stereo make 2 frames of 4 bytes, and the last 2 bytes
    // are dropped. The checks above keep the divisor from being zero.
    const std::size_t frames = sampleBytes / frameBytes;
    out.channels = channels;
    out.frequency = static_cast<int>(rate);
    out.samples.resize(frames * channels);
    for (std::size_t i = 0; i < frames * channels; ++i) out.samples[i] = ReadSample(samples + i * bytesPerSample, format, bits);
    return true;
}

}  // namespace engine
