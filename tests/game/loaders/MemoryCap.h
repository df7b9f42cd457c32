#pragma once
// A cap on the test program's address space while a hostile input is read, so a bound that
// broke fails the test (an allocation fails) instead of eating the memory of a shared machine.
// Sanitizer builds reserve terabytes of shadow memory up front and run without it.
#include <sys/resource.h>

namespace loadertest {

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
