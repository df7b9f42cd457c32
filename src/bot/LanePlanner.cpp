/*
 * Scores sideways offsets for the runner and returns the cheapest. Choose tries the current offset
 * and then a grid between the lane's limits, and CostWith sums what the runner would meet at each.
 * Costs are positive and pulls negative, so a lower sum is better.
 */
#include "bot/LanePlanner.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace Vorlek::Bot {

namespace {

// The weights matter relative to each other: a wall costs as much as twenty gates of worth 1 right
// beside the runner can pull.
constexpr float kWallCost = 1000;
constexpr float kGateWeight = 50;
constexpr float kPartlyGoodGate = 0.3f;  // share of a good gate's pull when only partly inside
constexpr float kMoneyPull = 2;
constexpr float kTargetPull = 3;
constexpr float kMovePenalty = 0.3f;

/// Nearer weighs more: 1 beside the runner, a half at 10 units ahead.
float Nearness(float ahead) { return 1.f / (1.f + std::max(0.f, ahead) / 10.f); }

// Strict on both sides: ranges that merely touch do not overlap.
bool Overlaps(float lo, float hi, float minOffset, float maxOffset) { return hi > minOffset && lo < maxOffset; }

/// The cost of a candidate with each thing's nearness worked out already (it does not depend on
/// the candidate: Choose works it out once for all of them).
float CostWith(float candidate, const LaneSituation& s, const std::vector<LaneThing>& things, const std::vector<float>& nearness) {
    const float lo = candidate - s.halfWidth, hi = candidate + s.halfWidth;
    // Moving one unit costs 0.3, so money 10 units ahead, pulling 2 * 0.5 = 1, repays a detour of
    // up to about 3.3 units.
    float cost = kMovePenalty * std::abs(candidate - s.offset);
    for (std::size_t i = 0; i < things.size(); ++i) {
        const LaneThing& t = things[i];
        if (t.ahead > s.lookAhead) continue;
        const float near = nearness[i];
        switch (t.kind) {
            case LaneThing::Kind::Wall:
                // The margin widens the wall on both sides, and the full cost applies at any
                // distance within the horizon, with no nearness factor.
                if (t.ahead <= s.wallHorizon && Overlaps(lo, hi, t.minOffset - LanePlanner::kWallMargin, t.maxOffset + LanePlanner::kWallMargin)) cost += kWallCost;
                break;
            case LaneThing::Kind::Gate: {
                if (!Overlaps(lo, hi, t.minOffset, t.maxOffset)) break;
                const bool inside = lo >= t.minOffset && hi <= t.maxOffset;
                // At 10 units ahead a gate of worth 1 takes off 25 when the runner fits inside,
                // but 7.5 when it only clips it. A gate of worth -1 adds the full 25 even when
                // clipped.
                const float share = t.worth < 0 || inside ? 1.f : kPartlyGoodGate;
                cost -= t.worth * share * kGateWeight * near;
                break;
            }
            case LaneThing::Kind::Money:
                if (Overlaps(lo, hi, t.minOffset, t.maxOffset)) cost -= kMoneyPull * near;
                break;
            case LaneThing::Kind::Target: {
                // Targets are judged by the gun's single point, not by the runner's width.
                const float gun = candidate + s.gunOffset;
                if (gun >= t.minOffset && gun <= t.maxOffset) cost -= kTargetPull * near;
                break;
            }
        }
    }
    return cost;
}

void NearnessOf(const std::vector<LaneThing>& things, std::vector<float>& nearness) {
    nearness.clear();
    for (const LaneThing& t : things) nearness.push_back(Nearness(t.ahead));
}

}  // namespace

float LanePlanner::Cost(float candidate, const LaneSituation& s, const std::vector<LaneThing>& things) {
    std::vector<float> nearness;
    NearnessOf(things, nearness);
    return CostWith(candidate, s, things, nearness);
}

float LanePlanner::Choose(const LaneSituation& s, const std::vector<LaneThing>& things) {
    // Limits that are crossed or NaN leave no range to search, so the runner keeps its offset.
    if (!(s.upper >= s.lower)) return s.offset;
    thread_local std::vector<float> nearness;  // kept: no allocation a frame
    NearnessOf(things, nearness);
    // The current offset, brought within the limits, is the one to beat; with the strict
    // comparison below, a tie leaves the runner where it is.
    float best = std::clamp(s.offset, s.lower, s.upper);
    float bestCost = CostWith(best, s, things, nearness);
    // The small addition absorbs float error: a range of 3.9999 steps still counts as 4. The min
    // below then keeps the last candidate from passing the upper limit.
    const int steps = static_cast<int>(std::floor((s.upper - s.lower) / kStep + 1e-3f));
    for (int i = 0; i <= steps; ++i) {
        const float candidate = std::min(s.upper, s.lower + static_cast<float>(i) * kStep);
        const float cost = CostWith(candidate, s, things, nearness);
        if (cost < bestCost) {
            bestCost = cost;
            best = candidate;
        }
    }
    return best;
}

}  // namespace Vorlek::Bot
