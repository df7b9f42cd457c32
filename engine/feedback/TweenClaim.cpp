#include "engine/feedback/TweenClaim.h"

#include <unordered_map>

#include "engine/core/Object.h"
#include "engine/core/World.h"

namespace engine {

namespace {
struct Claims {
    // Keyed by instance id and channel, so a dead object's entry never matches a new one.
    std::unordered_map<std::uint64_t, std::uint64_t> owners;
    std::uint64_t next = 1;
};
std::uint64_t Key(const Object& target, TweenChannel channel) { return target.GetInstanceId() * 4u + static_cast<std::uint64_t>(channel); }
}  // namespace

std::uint64_t TweenClaim::Claim(const Object& target, TweenChannel channel) {
    Claims& c = World::Current().Statics<Claims>();
    const std::uint64_t token = c.next++;
    c.owners[Key(target, channel)] = token;
    return token;
}

bool TweenClaim::Owns(const Object& target, TweenChannel channel, std::uint64_t token) {
    const Claims& c = World::Current().Statics<Claims>();
    const auto it = c.owners.find(Key(target, channel));
    return it != c.owners.end() && it->second == token;
}

}  // namespace engine
