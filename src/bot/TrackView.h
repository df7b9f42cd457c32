#pragma once
// What the bot sees of the level's track: where the runner is and what lies ahead of it, in the
// track's own frame (distance along the path, offset to the right), as LanePlanner's things.
// It only reads the world: the runner, its steering target, its gun, the gates, obstacles,
// money and cards of the loaded scenes.
//
// Those things are taken from the world's woken interactables (Interactable::GetWoken) once per
// level and again only when one has woken or been destroyed since, never by walking the world's
// thousands of objects (that walk, every frame, was a third of a headless run with the bot). One
// that has not woken has never been active, so none the bot would look at is missed. Only the
// kinds it looks at are kept, in the order a walk of the world would find them (the planner adds
// up their costs in that order).
//
// Extents come from the colliders (their boxes' corners taken into the track's frame), so a
// thing counts as wide as it really is on a curve. A collider's extent is kept until its
// object moves, so a level's static things are measured once; one that moves is measured again
// from where it was (the same answer as from scratch, found sooner), or not at all while the
// track can tell from a ball around its box that it is wholly behind the runner or beyond the
// look-ahead (a passed obstacle driving off, one far ahead): Look would pass it over, and its
// stale extent is measured afresh when it comes back in reach. Whether a thing is under the
// runner (taken along, not ahead) is kept until anything is re-parented. The extents live beside
// the thing they measure (one per collider, in its order), so the bot's look at a hundred
// things a frame makes no lookup in a table by id.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "bot/LanePlanner.h"
#include "engine/core/Ref.h"

namespace engine {
class Collider;
class GameObject;
class Transform;
}  // namespace engine
namespace Vorlek::RunnerGenerator {
class GateDefault;
class HorizontalMovementSystem;
class Interactable;
class Runner;
class TrackFrame;
}  // namespace Vorlek::RunnerGenerator

namespace Vorlek::Bot {

/// A box in the track's frame.
struct TrackBox {
    float minDistance = 0, maxDistance = 0;
    float minOffset = 0, maxOffset = 0;
    void Add(float distance, float offset);
    void Add(const TrackBox& other);
    bool IsEmpty() const { return m_Empty; }

private:
    bool m_Empty = true;
    friend class TrackView;
};

class TrackView {
public:
    /// The level's runner and its steering, or null (no level, or no steering on it).
    static RunnerGenerator::Runner* FindRunner();
    static RunnerGenerator::HorizontalMovementSystem* FindSteering(const RunnerGenerator::Runner& runner);

    /// Looks at the track around `runner`: fills the situation (steering target, limits,
    /// footprint, gun, horizons) and the things ahead. False when there is nothing to steer.
    bool Look(RunnerGenerator::Runner& runner, LaneSituation& situation, std::vector<LaneThing>& things);

    /// How much a number gate gives, relative to what the army has: +0.1 is a tenth more damage
    /// (fire rate, range, muscle); a money gate's coins count against the cheapest upgrade's
    /// price. Negative for a loss.
    static float GateWorth(const RunnerGenerator::GateDefault& gate);
    /// Forgets measured extents and the gathered things (a new level).
    void Clear() {
        m_FootprintExtents.clear();
        m_Things.clear();
        m_Gathered = false;
    }

private:
    /// A collider's measured box and the transform version it was measured at.
    struct Extent {
        std::uint64_t collider = 0;  // instance id of the collider measured
        std::uint64_t version = 0;
        TrackBox box;
        bool inWorld = false;
    };
    /// The extent kept for the collider at `index` of a thing's list (started afresh when another
    /// collider has come to that place).
    static Extent& ExtentFor(std::vector<Extent>& extents, std::size_t index, const engine::Collider& collider);
    static bool Measure(const engine::Collider& collider, const RunnerGenerator::TrackFrame& track, Extent& extent, TrackBox& box);
    static bool MeasureColliders(const std::vector<engine::Collider*>& colliders, const RunnerGenerator::TrackFrame& track, std::vector<Extent>& extents, TrackBox& box);
    /// The thing's colliders (its list, else those on its object), in m_Colliders.
    const std::vector<engine::Collider*>& CollidersOf(const RunnerGenerator::Interactable& thing);
    /// True when all the active colliders are, for certain, behind the footprint or further
    /// ahead than `lookAhead` (as their kept extents say, or the track for one that moved):
    /// Look would pass them over, so they need no measuring (a moved one's extent stays stale
    /// until it comes in reach).
    static bool SurelyOutOfReach(const std::vector<engine::Collider*>& colliders, const std::vector<Extent>& extents, const RunnerGenerator::TrackFrame& track,
                                 const TrackBox& footprint, float lookAhead);
    bool MeasureFootprint(const engine::GameObject& army, const RunnerGenerator::TrackFrame& track, TrackBox& box);

    std::vector<Extent> m_FootprintExtents;  // the army's colliders
    std::vector<engine::Collider*> m_Colliders;  // scratch

    /// An interactable of a kind the bot looks at, with its place in a walk of the world.
    struct Gathered {
        engine::Ref<RunnerGenerator::Interactable> thing;
        LaneThing::Kind kind = LaneThing::Kind::Wall;
        std::vector<int> walkOrder;
        std::vector<Extent> extents;  // its colliders'
        /// Whether it is under the runner's root, as found while no transform has been
        /// re-parented since (Transform::GetReparentCount) and the root was the same.
        bool underRunner = false;
        std::uint64_t underRunnerStamp = ~std::uint64_t{0};
        const engine::Transform* underRunnerRoot = nullptr;
    };
    /// Whether the thing is under the runner's root: kept until something is re-parented (a
    /// hundred times in a level of thousands of looks), so no walk up its parents each look.
    static bool IsUnderRunner(Gathered& gathered, const engine::Transform& runnerRoot);
    /// The woken interactables of the loaded scenes of the kinds the bot looks at, active or not,
    /// in the order a walk of the world finds them.
    std::vector<Gathered>& Gather();
    std::vector<Gathered> m_Things;  // mutable extents: Look measures through it
    std::uint64_t m_GatheredStamp = 0;
    bool m_Gathered = false;
};

}  // namespace Vorlek::Bot
