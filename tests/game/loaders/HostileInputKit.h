#pragma once
// Making hostile inputs in the loader tests: texts of a given size or depth, files of a given
// kind, and a cap on the test program's address space while they are read (so a bound that
// broke fails the test, an allocation failing, instead of eating the memory of a shared
// machine). Sanitizer builds reserve terabytes of shadow memory up front and run uncapped.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <filesystem>
#include <string>
#include <string_view>

#include "engine/core/Files.h"

namespace loadertest {

inline std::string Repeat(std::string_view piece, int times) {
    std::string out;
    out.reserve(piece.size() * static_cast<std::size_t>(times));
    for (int i = 0; i < times; ++i) out += piece;
    return out;
}

/// `open` `depth` times, `inner`, then `close` as many times: "[[[]]]", {"a":{"a":1}}.
inline std::string Nested(int depth, std::string_view open = "[", std::string_view inner = "", std::string_view close = "]") {
    return Repeat(open, depth) + std::string(inner) + Repeat(close, depth);
}

inline void WriteText(const std::string& path, const std::string& text) { ASSERT_TRUE(engine::Files::WriteAllTextAtomic(path, text)); }

/// A file of `bytes` that takes no room on the disk (a hole after a tiny text).
inline void WriteSparse(const std::string& path, std::uintmax_t bytes) {
    WriteText(path, "{}");
    std::filesystem::resize_file(path, bytes);
}


class MemoryCap {
public:
    explicit MemoryCap(rlim_t bytes) {
#if !defined(__SANITIZE_ADDRESS__)
        m_Active = ::getrlimit(RLIMIT_AS, &m_Saved) == 0 && (m_Saved.rlim_max == RLIM_INFINITY || m_Saved.rlim_max > bytes);
        if (m_Active) {
            rlimit capped = m_Saved;
            capped.rlim_cur = bytes;
            m_Active = ::setrlimit(RLIMIT_AS, &capped) == 0;
        }
#else
        (void)bytes;
#endif
    }
    ~MemoryCap() {
        if (m_Active) ::setrlimit(RLIMIT_AS, &m_Saved);
    }
    MemoryCap(const MemoryCap&) = delete;
    MemoryCap& operator=(const MemoryCap&) = delete;

private:
    rlimit m_Saved{};
    bool m_Active = false;
};

/// What the hostile tables allow themselves: the test program with its worlds needs well under 1 GiB.
inline constexpr rlim_t kHostileInputMemory = rlim_t{4} << 30;

}  // namespace loadertest
