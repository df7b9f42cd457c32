#include "bot/TrackView.h"

#include <algorithm>
#include <limits>
#include <string_view>

#include "core/Managers/LevelManager.h"
#include "data/Local/PlayerData.h"
#include "economy/IncrementalManager.h"
#include "engine/core/GameObject.h"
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

bool IsUnder(const engine::GameObject& object, const engine::Transform& root) { return object.GetTransform().IsChildOf(root); }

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

bool TrackView::Measure(const engine::Collider& collider, const TrackFrame& track, TrackBox& box) {
    if (!collider.IsActiveAndEnabled()) return false;
    const engine::Transform& t = collider.GetTransform();
    Extent& extent = m_Extents[collider.GetInstanceId()];
    const std::uint64_t version = t.GetVersion();
    if (!extent.inWorld || extent.version != version) {
        extent.version = version;
        extent.inWorld = true;
        extent.box = TrackBox{};
        const engine::vec3 centre = t.TransformPoint(collider.GetCenter());
        const engine::quat rotation = t.GetRotation();
        const engine::vec3 half = HalfExtents(collider);
        for (int corner = 0; corner < 8; ++corner) {
            const engine::vec3 local((corner & 1 ? 1.f : -1.f) * half.x, (corner & 2 ? 1.f : -1.f) * half.y, (corner & 4 ? 1.f : -1.f) * half.z);
            const RunnerGenerator::TrackPoint p = track.ToTrack(centre + rotation * local);
            extent.box.Add(p.distance, p.offset);
        }
    }
    box.Add(extent.box);
    return true;
}

bool TrackView::MeasureInteractable(const Interactable& thing, const TrackFrame& track, TrackBox& box) {
    bool any = false;
    if (!thing.m_Colliders.empty()) {
        for (const engine::Ref<engine::Collider>& c : thing.m_Colliders)
            if (const engine::Collider* collider = c.Get()) any = Measure(*collider, track, box) || any;
        return any;
    }
    std::vector<engine::Collider*> own;
    thing.GetGameObject().GetComponents(own);
    for (const engine::Collider* collider : own) any = Measure(*collider, track, box) || any;
    return any;
}

bool TrackView::MeasureFootprint(const engine::GameObject& army, const TrackFrame& track, TrackBox& box) {
    std::vector<engine::Collider*> colliders;
    army.GetComponents(colliders);
    bool any = false;
    for (const engine::Collider* collider : colliders) any = Measure(*collider, track, box) || any;
    return any;
}

const std::vector<engine::Ref<Interactable>>& TrackView::Gathered() {
    const engine::World& world = engine::World::Current();
    if (m_Gathered && world.GetObjectCount() == m_GatheredObjectCount) return m_Things;
    std::vector<engine::Component*> found;
    world.FindComponents(Interactable::StaticClass(), true, found);
    m_Things.clear();
    for (engine::Component* component : found) m_Things.emplace_back(static_cast<Interactable*>(component));
    m_GatheredObjectCount = world.GetObjectCount();
    m_Gathered = true;
    return m_Things;
}

bool TrackView::Look(Runner& runner, LaneSituation& situation, std::vector<LaneThing>& things) {
    things.clear();
    const RunnerGenerator::HorizontalMovementSystem* steering = FindSteering(runner);
    const engine::GameObject* container = runner.m_MovementContainer.Get();
    if (!steering || !container) return false;
    const TrackFrame track = TrackFrame::OfLevel();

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
            situation.gunOffset = track.ToTrack(shooter->GetTransform().GetPosition()).offset - centre;

    const engine::Transform& runnerRoot = runner.GetTransform().GetRoot();
    for (const engine::Ref<Interactable>& ref : Gathered()) {
        const Interactable* gathered = ref.Get();
        if (!gathered || !gathered->GetGameObject().IsActiveInHierarchy()) continue;  // gone, or switched off
        const Interactable& thing = *gathered;
        if (IsUnder(thing.GetGameObject(), runnerRoot)) continue;
        LaneThing lane;
        if (const auto* gate = thing.As<RunnerGenerator::Gate>()) {
            if (gate->m_State != Interactable::State::None) continue;  // passed, or its row is
            lane.kind = LaneThing::Kind::Gate;
            const auto* number = gate->As<RunnerGenerator::GateDefault>();
            lane.worth = number ? GateWorth(*number) : kOtherGateWorth;
        } else if (thing.IsA<RunnerGenerator::Obstacle>()) {
            if (thing.m_State == Interactable::State::Broken) continue;
            lane.kind = LaneThing::Kind::Wall;
        } else if (thing.IsA<RunnerGenerator::CollectibleMoney>()) {
            if (thing.m_State != Interactable::State::None) continue;
            lane.kind = LaneThing::Kind::Money;
        } else if (const auto* card = thing.As<RunnerGenerator::CollectibleSoldierCard>()) {
            if (card->m_State != Interactable::State::None || card->m_isFull) continue;
            lane.kind = LaneThing::Kind::Target;
        } else {
            continue;
        }
        TrackBox box;
        if (!MeasureInteractable(thing, track, box)) continue;  // switched off: nothing to meet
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
