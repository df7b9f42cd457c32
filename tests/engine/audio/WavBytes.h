/*
 * MakeWav assembles a format chunk, an optional extra chunk and the data chunk behind a RIFF
 * header, writing numbers through PutU16 and PutU32. It does not check the layout, so tests can
 * describe invalid files too.
 */
#pragma once
// Builds WAV files in memory for the audio tests.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace testkit {

// Low byte first, as RIFF files require.
inline void PutU16(std::string& s, std::uint16_t v) {
    s.push_back(static_cast<char>(v & 0xFF));
    s.push_back(static_cast<char>(v >> 8));
}
inline void PutU32(std::string& s, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// Tests fill this with positional brace lists, so the order of the fields matters. subFormat is
// written only when format is 0xFFFE.
struct WavLayout {
    std::uint16_t format = 1;  // 1 PCM, 3 float, 0xFFFE extensible
    std::uint16_t subFormat = 1;
    std::uint16_t channels = 1;
    std::uint32_t rate = 1000;
    std::uint16_t bits = 16;
    std::string extraChunk;  // a chunk (with header) placed before the data
    // A value of zero or more is written as it stands, even when it disagrees with the data.
    std::int64_t declaredDataSize = -1;  // default: the real size
};

/// A WAV file around `data` (already encoded samples).
inline std::string MakeWav(const WavLayout& layout, const std::string& data) {
    std::string fmt;
    PutU16(fmt, layout.format);
    PutU16(fmt, layout.channels);
    PutU32(fmt, layout.rate);
    // Bytes per second: 1000 * 1 * 16 / 8 = 2000 for the defaults.
    PutU32(fmt, layout.rate * layout.channels * layout.bits / 8);
    PutU16(fmt, static_cast<std::uint16_t>(layout.channels * layout.bits / 8));
    PutU16(fmt, layout.bits);
    if (layout.format == 0xFFFE) {
        // The extension is 22 bytes long: 2 + 4 + 2 + 14.
        PutU16(fmt, 22);
        PutU16(fmt, layout.bits);
        PutU32(fmt, 0);
        PutU16(fmt, layout.subFormat);
        fmt += std::string("\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71", 14);
    }
    std::string body = "WAVE";
    body += "fmt ";
    PutU32(body, static_cast<std::uint32_t>(fmt.size()));
    body += fmt;
    body += layout.extraChunk;
    body += "data";
    PutU32(body, static_cast<std::uint32_t>(layout.declaredDataSize >= 0 ? layout.declaredDataSize : static_cast<std::int64_t>(data.size())));
    body += data;
    std::string out = "RIFF";
    // The RIFF size leaves out its own 8-byte header.
    PutU32(out, static_cast<std::uint32_t>(body.size()));
    return out + body;
}

// The cast keeps the bit pattern, so -32768 is stored as 0x8000.
inline std::string Pcm16(const std::vector<std::int16_t>& v) {
    std::string s;
    for (std::int16_t x : v) PutU16(s, static_cast<std::uint16_t>(x));
    return s;
}

}  // namespace testkit
