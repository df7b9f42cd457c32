#include "bot/TrackView.h"

#include <algorithm>
#include <limits>
#include <string_view>
#include <unordered_map>

#include "core/Managers/LevelManager.h"
#include "data/Local/PlayerData.h"
#include "economy/IncrementalManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/spline/PathFollower.h"
#include "game/BaseShooter.h"
#include "game/RunnerShooterController.h"
#include "interactables/Collectibles/Collectible.h"
#include "interactables/Gates/GateDefault.h"
#include "interactables/Obstacles/Obstacle.h"
#include "runner/Runner.h"
#include "runner/Systems/HorizontalMovementSystem.h"
#include "runner/Track/TrackFrame.h"

namespace Vorlek::Bot {

using RunnerGenerator::Interactable;
using RunnerGenerator::Runner;
using RunnerGenerator::TrackFrame;

namespace {

/// A gate of a kind the bot does not know (stickman and minion gates): worth passing, mildly.
constexpr float kOtherGateWorth = 0.2f;
/// Walls count this many seconds of running ahead, and this far beyond.
constexpr float kWallSeconds = 0.8f;
constexpr float kWallExtra = 2.f;
/// The price coins of a money gate are measured against when no upgrade is left to buy.
constexpr float kDefaultPrice = 100;

/// The half sizes of a collider's shape along its own axes, scale applied.
engine::vec3 HalfExtents(const engine::Collider& collider) {
    const engine::ColliderShape shape = collider.GetScaledShape(collider.GetTransform().GetLossyScale());
    switch (shape.kind) {
        case engine::ColliderShape::Kind::Box: return shape.halfExtents;
        case engine::ColliderShape::Kind::Sphere: return engine::vec3(shape.radius);
        case engine::ColliderShape::Kind::Capsule: {
            engine::vec3 h(shape.radius);
            h[shape.axis] = std::max(shape.radius, shape.height * 0.5f);
            return h;
        }
    }
    return engine::vec3(0);
}

float CheapestUpgradePrice() {
    float cheapest = std::numeric_limits<float>::max();
    for (const IncrementalIdle::IncrementalProperty& p : IncrementalIdle::IncrementalManager::m_IncrementalProperties())
        if (const IncrementalIdle::IncrementalValue* next = p.GetNextValue(); next && next->m_Cost > 0)
            cheapest = std::min(cheapest, static_cast<float>(next->m_Cost));
    return cheapest == std::numeric_limits<float>::max() ? kDefaultPrice : cheapest;
}

float IncomeValue() {
    if (const IncrementalIdle::IncrementalManager* upgrades = IncrementalIdle::IncrementalManager::Instance())
        if (const IncrementalIdle::IncrementalProperty* income = upgrades->GetProperty("Income"))
            if (const IncrementalIdle::IncrementalValue* value = income->GetCurrentValue()) return value->m_Value;
    return 1;
}

const Game::RunnerShooterController::ShootData* ArmyShootData() {
    const Runner* runner = TrackView::FindRunner();
    const Game::RunnerShooterController* gun = runner ? runner->m_RunnerShooterController.Get() : nullptr;
    return gun ? &gun->m_ShootData : nullptr;
}

float Relative(float amount, float current) { return amount / std::max(current, 0.01f); }

/// The first active object with the tag at or below `root` (depth first, in child order).
const engine::GameObject* FindTagged(const engine::Transform& root, std::string_view tag) {
    const engine::GameObject& object = root.GetGameObject();
    if (!object.IsActiveInHierarchy()) return nullptr;
    if (object.CompareTag(tag)) return &object;
    for (const engine::Transform* child : root.GetChildren())
        if (const engine::GameObject* found = FindTagged(*child, tag)) return found;
    return nullptr;
}

}  // namespace

void TrackBox::Add(float distance, float offset) {
    if (m_Empty) {
        minDistance = maxDistance = distance;
        minOffset = maxOffset = offset;
        m_Empty = false;
        return;
    }
    minDistance = std::min(minDistance, distance);
    maxDistance = std::max(maxDistance, distance);
    minOffset = std::min(minOffset, offset);
    maxOffset = std::max(maxOffset, offset);
}

void TrackBox::Add(const TrackBox& other) {
    if (other.m_Empty) return;
    Add(other.minDistance, other.minOffset);
    Add(other.maxDistance, other.maxOffset);
}

Runner* TrackView::FindRunner() {
    const Managers::LevelManager* level = Managers::LevelManager::Instance();
    Runner* runner = level ? level->m_Runner.Get() : nullptr;
    return runner && runner->IsActiveAndEnabled() ? runner : nullptr;
}

RunnerGenerator::HorizontalMovementSystem* TrackView::FindSteering(const Runner& runner) {
    RunnerGenerator::BaseMovementSystem* movement = runner.m_MovementSystem.Get();
    return movement ? movement->As<RunnerGenerator::HorizontalMovementSystem>() : nullptr;
}

float TrackView::GateWorth(const RunnerGenerator::GateDefault& gate) {
    const float amount = gate.m_Value * gate.Parameters().m_CollectMultiplier;
    const Game::RunnerShooterController::ShootData* shoot = ArmyShootData();
    const Game::RunnerShooterController::ShootData none;
    const auto& s = shoot ? *shoot : none;
    switch (gate.m_GateType) {
        case Data::GateType::Damage: return Relative(amount, s.m_Damage);
        case Data::GateType::FireRate: return Relative(amount, s.m_FireRate);
        case Data::GateType::Range: return Relative(amount, s.m_Range);
        case Data::GateType::Muscle: return Relative(amount, s.m_Muscle);
        case Data::GateType::Money: return amount > 0 ? amount * IncomeValue() / CheapestUpgradePrice() : 0.f;
    }
    return 0;
}

TrackView::Extent& TrackView::ExtentFor(std::vector<Extent>& extents, std::size_t index, const engine::Collider& collider) {
    if (extents.size() <= index) extents.resize(index + 1);
    Extent& extent = extents[index];
    if (extent.collider != collider.GetInstanceId()) extent = Extent{collider.GetInstanceId()};
    return extent;
}

bool TrackView::Measure(const engine::Collider& collider, const TrackFrame& track, Extent& extent, TrackBox& box) {
    if (!collider.IsActiveAndEnabled()) return false;
    const engine::Transform& t = collider.GetTransform();
    const std::uint64_t version = t.GetVersion();
    if (!extent.inWorld || extent.version != version) {
        // Each corner is sought from where the thing was last measured, or from the first corner.
        bool hinted = extent.inWorld;
        float hint = hinted ? (extent.box.minDistance + extent.box.maxDistance) * 0.5f : 0.f;
        extent.version = version;
        extent.inWorld = true;
        extent.box = TrackBox{};
        const engine::vec3 centre = t.TransformPoint(collider.GetCenter());
        const engine::quat rotation = t.GetRotation();
        const engine::vec3 half = HalfExtents(collider);
        for (int corner = 0; corner < 8; ++corner) {
            const engine::vec3 local((corner & 1 ? 1.f : -1.f) * half.x, (corner & 2 ? 1.f : -1.f) * half.y, (corner & 4 ? 1.f : -1.f) * half.z);
            const engine::vec3 world = centre + rotation * local;
            const RunnerGenerator::TrackPoint p = hinted ? track.ToTrack(world, hint) : track.ToTrack(world);
            extent.box.Add(p.distance, p.offset);
            hinted = true;
            hint = p.distance;
        }
    }
    box.Add(extent.box);
    return true;
}

bool TrackView::MeasureColliders(const std::vector<engine::Collider*>& colliders, const TrackFrame& track, std::vector<Extent>& extents, TrackBox& box) {
    bool any = false;
    for (std::size_t i = 0; i < colliders.size(); ++i)
        if (const engine::Collider* collider = colliders[i]) any = Measure(*collider, track, ExtentFor(extents, i, *collider), box) || any;
    return any;
}

const std::vector<engine::Collider*>& TrackView::CollidersOf(const Interactable& thing) {
    m_Colliders.clear();
    if (!thing.m_Colliders.empty()) {
        for (const engine::Ref<engine::Collider>& c : thing.m_Colliders) m_Colliders.push_back(c.Get());
    } else {
        thing.GetGameObject().GetComponents(m_Colliders);
    }
    return m_Colliders;
}

bool TrackView::SurelyOutOfReach(const std::vector<engine::Collider*>& colliders, const std::vector<Extent>& extents, const TrackFrame& track,
                                 const TrackBox& footprint, float lookAhead) {
    // Every active collider must be behind the footprint (its track box ends before the
    // footprint starts), or every one beyond the look-ahead. A kept extent is asked as Look asks
    // the whole box (the same answer, collider by collider); a moved one is asked of the track
    // from a ball around its box.
    bool behind = true, beyond = true;
    const float farFrom = footprint.maxDistance + lookAhead;
    for (std::size_t i = 0; i < colliders.size() && (behind || beyond); ++i) {
        const engine::Collider* collider = colliders[i];
        if (!collider || !collider->IsActiveAndEnabled()) continue;
        if (i >= extents.size()) return false;
        const Extent& extent = extents[i];
        if (extent.collider != collider->GetInstanceId() || !extent.inWorld) return false;  // never measured: no hint
        const engine::Transform& t = collider->GetTransform();
        if (extent.version == t.GetVersion()) {
            behind = behind && extent.box.maxDistance < footprint.minDistance;
            beyond = beyond && extent.box.minDistance - footprint.maxDistance > lookAhead;
            continue;
        }
        const engine::vec3 centre = t.TransformPoint(collider->GetCenter());
        // The box's corners are this far from its centre (a little more: their rounding).
        const float radius = glm::length(HalfExtents(*collider)) * (1.f + 1e-5f) + 1e-5f;
        const float hint = (extent.box.minDistance + extent.box.maxDistance) * 0.5f;
        behind = behind && track.SideOf(centre, radius, footprint.minDistance, hint) == engine::SplineSide::Before;
        beyond = beyond && !behind && track.SideOf(centre, radius, farFrom, hint) == engine::SplineSide::After;
    }
    return behind || beyond;
}

bool TrackView::MeasureFootprint(const engine::GameObject& army, const TrackFrame& track, TrackBox& box) {
    m_Colliders.clear();
    army.GetComponents(m_Colliders);
    return MeasureColliders(m_Colliders, track, m_FootprintExtents, box);
}

namespace {

/// Which of the kinds the bot looks at a class is, in the order it tells them apart; false for
/// the others.
bool KindOf(const Interactable& thing, LaneThing::Kind& kind) {
    if (thing.IsA<RunnerGenerator::Gate>()) kind = LaneThing::Kind::Gate;
    else if (thing.IsA<RunnerGenerator::Obstacle>()) kind = LaneThing::Kind::Wall;
    else if (thing.IsA<RunnerGenerator::CollectibleMoney>()) kind = LaneThing::Kind::Money;
    else if (thing.IsA<RunnerGenerator::CollectibleSoldierCard>()) kind = LaneThing::Kind::Target;
    else return false;
    return true;
}

template <class T>
int IndexIn(const std::vector<T>& list, const void* item) {
    for (std::size_t i = 0; i < list.size(); ++i)
        if (static_cast<const void*>(&*list[i]) == item) return static_cast<int>(i);
    return -1;
}

/// A component's place in a walk of the world (scenes in load order, then each hierarchy depth
/// first, an object's components before its children) as a key that sorts in that order: the
/// scene, the root, the child index at each level down, then the component's index made
/// negative so it comes before any child. False when a walk would not meet it (its tree is not
/// in a loaded scene).
bool WalkOrder(const engine::Component& component, std::vector<int>& key) {
    key.clear();
    const engine::GameObject& object = component.GetGameObject();
    const auto& components = object.GetComponents();
    const int own = IndexIn(components, &component);
    if (own < 0) return false;
    key.push_back(own - (1 << 30));
    const engine::Transform* t = &object.GetTransform();
    for (; t->GetParent(); t = t->GetParent()) key.push_back(IndexIn(t->GetParent()->GetChildren(), t));
    const engine::GameObject& root = t->GetGameObject();
    const engine::Scene* scene = root.GetScene();
    if (!scene || !root.IsAlive()) return false;
    const int rootIndex = IndexIn(scene->GetRootObjects(), &root);
    const int sceneIndex = IndexIn(engine::World::Current().GetScenes().GetLoaded(), scene);
    if (rootIndex < 0 || sceneIndex < 0) return false;
    key.push_back(rootIndex);
    key.push_back(sceneIndex);
    std::reverse(key.begin(), key.end());
    return true;
}

}  // namespace

bool TrackView::IsUnderRunner(Gathered& gathered, const engine::Transform& runnerRoot) {
    const std::uint64_t stamp = engine::Transform::GetReparentCount();
    if (gathered.underRunnerStamp != stamp || gathered.underRunnerRoot != &runnerRoot) {
        gathered.underRunner = gathered.thing.Get()->GetTransform().IsChildOf(runnerRoot);
        gathered.underRunnerStamp = stamp;
        gathered.underRunnerRoot = &runnerRoot;
    }
    return gathered.underRunner;
}

std::vector<TrackView::Gathered>& TrackView::Gather() {
    const std::uint64_t stamp = Interactable::GetPopulationStamp();
    if (m_Gathered && stamp == m_GatheredStamp) return m_Things;
    // The things still there keep what was measured of them.
    std::unordered_map<const Interactable*, std::vector<Extent>> kept;
    for (Gathered& g : m_Things)
        if (const Interactable* thing = g.thing.Get()) kept[thing] = std::move(g.extents);
    m_Things.clear();
    for (const engine::Ref<Interactable>& ref : Interactable::GetWoken()) {
        const Interactable* thing = ref.Get();
        Gathered g;
        if (!thing || !KindOf(*thing, g.kind) || !WalkOrder(*thing, g.walkOrder)) continue;
        g.thing = ref;
        if (auto it = kept.find(thing); it != kept.end()) g.extents = std::move(it->second);
        m_Things.push_back(std::move(g));
    }
    std::sort(m_Things.begin(), m_Things.end(), [](const Gathered& a, const Gathered& b) { return a.walkOrder < b.walkOrder; });
    m_GatheredStamp = stamp;
    m_Gathered = true;
    return m_Things;
}

bool TrackView::Look(Runner& runner, LaneSituation& situation, std::vector<LaneThing>& things) {
    things.clear();
    const RunnerGenerator::HorizontalMovementSystem* steering = FindSteering(runner);
    const engine::GameObject* container = runner.m_MovementContainer.Get();
    if (!steering || !container) return false;
    const TrackFrame track = TrackFrame::OfLevel().Pinned();  // a look moves nothing

    // The runner's footprint: the army's own colliders (the trigger that meets gates, money and
    // obstacles), else a body-sized box around the container.
    const engine::GameObject* army = FindTagged(container->GetTransform(), "StickmanArmy");
    const float containerOffset = container->GetTransform().GetLocalPosition().x;
    TrackBox footprint;
    if (!army || !MeasureFootprint(*army, track, footprint)) {
        const RunnerGenerator::TrackPoint at = track.ToTrack(container->GetTransform().GetPosition());
        footprint.Add(at.distance - 1, at.offset - 1);
        footprint.Add(at.distance + 1, at.offset + 1);
    }
    // Offsets below are of the steering target: the footprint sits `shift` from the container.
    const float centre = (footprint.minOffset + footprint.maxOffset) * 0.5f;
    const float shift = centre - containerOffset;

    const engine::vec2 limits = steering->m_HorizontalLimits();
    situation.offset = steering->HorizontalPos;
    situation.lower = limits.x;
    situation.upper = limits.y;
    situation.halfWidth = (footprint.maxOffset - footprint.minOffset) * 0.5f;
    const engine::PathFollower* follower = runner.m_SplineController.Get();
    const float speed = follower ? std::abs(follower->GetSpeed()) : 0.f;
    situation.wallHorizon = speed * kWallSeconds + kWallExtra;
    situation.gunOffset = 0;
    if (const Game::RunnerShooterController* gun = runner.m_RunnerShooterController.Get())
        if (const Game::BaseShooter* shooter = gun->GetCurrentShooter())
            situation.gunOffset = track.ToTrack(shooter->GetTransform().GetPosition(), footprint.minDistance).offset - centre;

    const engine::Transform& runnerRoot = runner.GetTransform().GetRoot();
    for (Gathered& gathered : Gather()) {
        const Interactable* alive = gathered.thing.Get();
        if (!alive || !alive->GetGameObject().IsActiveInHierarchy()) continue;  // gone, or switched off
        const Interactable& thing = *alive;
        if (IsUnderRunner(gathered, runnerRoot)) continue;
        LaneThing lane;
        lane.kind = gathered.kind;
        switch (gathered.kind) {
            case LaneThing::Kind::Gate: {
                if (thing.m_State != Interactable::State::None) continue;  // passed, or its row is
                const auto* number = thing.As<RunnerGenerator::GateDefault>();
                lane.worth = number ? GateWorth(*number) : kOtherGateWorth;
                break;
            }
            case LaneThing::Kind::Wall:
                if (thing.m_State == Interactable::State::Broken) continue;
                break;
            case LaneThing::Kind::Money:
                if (thing.m_State != Interactable::State::None) continue;
                break;
            case LaneThing::Kind::Target:
                if (thing.m_State != Interactable::State::None || static_cast<const RunnerGenerator::CollectibleSoldierCard&>(thing).m_isFull) continue;
                break;
        }
        const std::vector<engine::Collider*>& colliders = CollidersOf(thing);
        // One well behind or far ahead is passed over without measuring it, also when it moved.
        if (SurelyOutOfReach(colliders, gathered.extents, track, footprint, situation.lookAhead)) continue;
        TrackBox box;
        if (!MeasureColliders(colliders, track, gathered.extents, box)) continue;  // switched off: nothing to meet
        if (box.maxDistance < footprint.minDistance) continue;  // behind
        lane.ahead = box.minDistance - footprint.maxDistance;
        if (lane.ahead > situation.lookAhead) continue;
        lane.minOffset = box.minOffset - shift;
        lane.maxOffset = box.maxOffset - shift;
        things.push_back(lane);
    }
    return true;
}

}  // namespace Vorlek::Bot
