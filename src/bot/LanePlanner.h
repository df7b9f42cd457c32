#pragma once
// Where the bot steers: a sideways offset chosen from what lies ahead on the track. Pure
// arithmetic over a list of things in the track's frame, so it is tested without a world.
//
// Each candidate offset (every quarter unit between the steering limits) gets a cost:
// - a wall (an obstacle, a lock still standing) within the wall horizon that the runner's
//   footprint would touch: far more than anything else can weigh, so the bot never plans into one;
// - a gate: its worth (the relative gain it gives, negative for a loss) pulls the runner to pass
//   fully through it, or pushes it away from a bad one; partly inside counts less for a good gate
//   (the row's other gate may be touched first) and fully for a bad one;
// - money the footprint would touch pulls a little; a target (a card to fill, something to free)
//   in line with the gun pulls a little;
// - nearer things weigh more than far ones, and moving away from the current offset costs a
//   little, so the bot does not wander between equal choices.
// The cheapest candidate wins; ties go to the one met first from the lower limit up.
#include <cstdint>
#include <vector>

namespace Vorlek::Bot {

struct LaneThing {
    enum class Kind : std::uint8_t { Wall, Gate, Money, Target };
    Kind kind = Kind::Wall;
    /// Along the track from the runner's front to the thing's near side (negative while the
    /// thing is beside the runner).
    float ahead = 0;
    float minOffset = 0, maxOffset = 0;  // sideways extent, positive to the right
    /// Gates: the relative gain of passing it (0.1 = a tenth more damage); negative: a loss.
    float worth = 0;
};

struct LaneSituation {
    float offset = 0;             // the steering target now
    float halfWidth = 1;          // the runner's footprint, each side of its centre
    float lower = -4, upper = 4;  // the steering limits
    float gunOffset = 0;          // the gun's sideways place relative to the runner's centre
    float wallHorizon = 8;        // walls further ahead than this do not count yet
    float lookAhead = 40;         // nothing further ahead than this counts
};

class LanePlanner {
public:
    static constexpr float kStep = 0.25f;
    /// Room kept between the footprint and a wall.
    static constexpr float kWallMargin = 0.3f;

    /// The offset to steer to.
    static float Choose(const LaneSituation& situation, const std::vector<LaneThing>& things);
    /// The cost of one candidate offset (lower is better).
    static float Cost(float candidate, const LaneSituation& situation, const std::vector<LaneThing>& things);
};

}  // namespace Vorlek::Bot
