#pragma once
#include <cstdint>

namespace engine {

class Object;

/// Which property of an object a timed change drives.
enum class TweenChannel : std::uint8_t { Alpha, AnchoredPosition };

/// One timed change per object and channel: a change that starts claims the channel, and a
/// change still running gives up at its next step once another has claimed it. So a screen that
/// is shown while its hide fade still runs, or a page flicked twice, never has two changes
/// fighting over one value.
class TweenClaim {
public:
    /// Claims the channel for a new change; the token identifies it.
    static std::uint64_t Claim(const Object& target, TweenChannel channel);
    /// Whether the change with this token still owns the channel.
    static bool Owns(const Object& target, TweenChannel channel, std::uint64_t token);
    /// Ends whatever change owns the channel (without starting one).
    static void Release(const Object& target, TweenChannel channel) { Claim(target, channel); }
};

}  // namespace engine
