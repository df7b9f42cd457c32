/*
 * Spawns copies of a template when a feedback plays, either from a pool or one at a time.
 * CustomInitialization builds the pool and records the rotation of its copies; CustomPlay then
 * works out position and rotation, takes or makes a copy, places it and reports it through
 * OnSpawn. The recorded rotations let a pooled copy be placed again and again without its turns
 * adding up. In pool mode the initialisation must come first, since a play without a pool spawns
 * nothing.
 */
#include "feedbacks/VorlekFeedbackInstantiateObject.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Objects.h"
#include "engine/core/Register.h"
#include "engine/core/SceneManager.h"
#include "engine/feedback/FeedbackObjectPool.h"
#include "engine/serialize/ContentLoader.h"

namespace Vorlek::Feedbacks {

using engine::vec3;

RS_REGISTER(VorlekFeedbackInstantiateObject, "VorlekFeedbackInstantiateObject") {
    b.Field<&VorlekFeedbackInstantiateObject::TemplateToInstantiate>("TemplateToInstantiate");
    b.Field<&VorlekFeedbackInstantiateObject::m_Parent>("m_Parent");
    b.Field<&VorlekFeedbackInstantiateObject::PositionMode>("PositionMode");
    b.Field<&VorlekFeedbackInstantiateObject::m_RotationMode>("m_RotationMode");
    b.Field<&VorlekFeedbackInstantiateObject::TargetTransform>("TargetTransform");
    b.Field<&VorlekFeedbackInstantiateObject::TargetPosition>("TargetPosition");
    b.Field<&VorlekFeedbackInstantiateObject::m_TargetRotation>("m_TargetRotation");
    b.Field<&VorlekFeedbackInstantiateObject::VfxPositionOffset>("VfxPositionOffset");
    b.Field<&VorlekFeedbackInstantiateObject::VfxCreateObjectPool>("VfxCreateObjectPool");
    b.Field<&VorlekFeedbackInstantiateObject::VfxObjectPoolSize>("VfxObjectPoolSize");
    b.Field<&VorlekFeedbackInstantiateObject::m_MutualizeWaitingPools>("m_MutualizeWaitingPools");
    b.Field<&VorlekFeedbackInstantiateObject::m_PoolName>("m_PoolName");
    b.Field<&VorlekFeedbackInstantiateObject::m_NestWaitingPool>("m_NestWaitingPool");
    b.Field<&VorlekFeedbackInstantiateObject::m_UnpooledLifetime>("m_UnpooledLifetime");
}

namespace {
constexpr int kMaxPoolSize = 256;

/// Makes new objects in `scene` while it lives (the active scene is put back afterwards).
class ActiveSceneScope {
public:
    // A null scene, or the one already active, changes nothing. m_Changed keeps the result of
    // SetActive, so the destructor switches back only after a switch that was reported as done.
    explicit ActiveSceneScope(engine::Scene* scene) : m_Previous(engine::Scenes::GetActive()) {
        if (scene && scene != m_Previous) m_Changed = engine::Scenes::SetActive(scene);
    }
    ~ActiveSceneScope() {
        if (m_Changed) engine::Scenes::SetActive(m_Previous);
    }
    // A copied scope would restore the previous scene a second time, possibly while the first is
    // still in use.
    ActiveSceneScope(const ActiveSceneScope&) = delete;
    ActiveSceneScope& operator=(const ActiveSceneScope&) = delete;

private:
    engine::Scene* m_Previous;
    bool m_Changed = false;
};
}  // namespace

void VorlekFeedbackInstantiateObject::CustomInitialization(engine::GameObject& owner) {
    if (!IsActive() || !VfxCreateObjectPool) return;
    if (engine::FeedbackObjectPool* old = m_ObjectPool.Get()) {
        old->DestroyObjectPool();
        // The reference is read again in case the call above has already taken the pool itself
        // away.
        if (m_ObjectPool) engine::DestroyNow(&m_ObjectPool->GetGameObject());
    }
    // The old entries belong to copies of the replaced pool.
    m_RestRotations.clear();
    if (m_PoolName.empty()) m_PoolName = "FeedbackObjectPool";
    // The pool lives in the player's scene: it goes with it, and a player of a scene that stays
    // (the UI) keeps its pool when the levels around it are unloaded.
    ActiveSceneScope scope(owner.GetScene());
    engine::GameObject* go = engine::GameObject::Create(m_PoolName);
    auto* pool = go->AddComponent<engine::FeedbackObjectPool>();
    pool->m_Template = TemplateToInstantiate;
    // A size of 0 becomes 1 and a size of 1000 becomes 256.
    pool->m_PoolSize = std::clamp(VfxObjectPoolSize, 1, kMaxPoolSize);
    pool->m_MutualizeWaitingPools = m_MutualizeWaitingPools;
    pool->m_NestWaitingPool = m_NestWaitingPool;
    // The fields above must be set by now, as the copies are made here.
    pool->FillObjectPool();
    m_ObjectPool = pool;
    // Read straight after filling, before this step has turned any copy, so these are the
    // rotations that later spawns start from.
    for (const engine::Ref<engine::GameObject>& copy : pool->GetObjects())
        if (copy) m_RestRotations.emplace_back(copy, copy->GetTransform().GetRotation());
}

void VorlekFeedbackInstantiateObject::CustomPlay(const vec3& position, float) {
    if (!IsActive() || !TemplateToInstantiate) return;
    vec3 where, euler;
    // Both are worked out before a copy is taken, so a missing transform does not use one up.
    // Passing m_TargetRotation is what makes the Script rotation mode give the same result as
    // WorldPosition.
    if (!GetPosition(position, where) || !GetRotation(m_TargetRotation, euler)) return;
    engine::GameObject* spawned = nullptr;
    if (VfxCreateObjectPool) {
        engine::FeedbackObjectPool* pool = m_ObjectPool.Get();
        spawned = pool ? pool->GetPooledGameObject() : nullptr;
        if (!spawned) return;  // every copy is out
        // Placed before it is activated, so whatever starts on activation starts at the new spot.
        Place(*spawned, where, euler);
        spawned->SetActive(true);
    } else {
        // m_Parent becomes the parent of unpooled copies; in the pooled branch it serves merely as
        // a reference for the LocalPosition modes.
        spawned = engine::Instantiate(TemplateToInstantiate, m_Parent.Get());
        if (!spawned) return;  // the template's problem is logged
        Place(*spawned, where, euler);
        if (m_UnpooledLifetime > 0) engine::Destroy(spawned, m_UnpooledLifetime);
    }
    m_NewGameObject = spawned;
    OnSpawn.Invoke(spawned);
}

void VorlekFeedbackInstantiateObject::Place(engine::GameObject& go, const vec3& position, const vec3& euler) {
    engine::Transform& t = go.GetTransform();
    t.SetPosition(position);
    // The rest rotation is the left factor, which makes the turn act about the copy's own axes.
    // With a rest of 90 degrees about Y and euler (0, 30, 0), each use ends at 120; starting from
    // the current rotation, the second use would end at 150.
    t.SetRotation(RestRotation(go) * engine::EulerToQuat(euler));  // about its own axes
}

engine::quat VorlekFeedbackInstantiateObject::RestRotation(engine::GameObject& go) {
    if (!VfxCreateObjectPool) return go.GetTransform().GetRotation();  // a fresh copy
    for (const auto& [copy, rotation] : m_RestRotations)
        if (copy.Get() == &go) return rotation;
    // A copy of a shared pool made by another step: as it is when first handed to this one.
    m_RestRotations.emplace_back(&go, go.GetTransform().GetRotation());
    return m_RestRotations.back().second;
}

bool VorlekFeedbackInstantiateObject::GetPosition(const vec3& position, vec3& out) {
    switch (PositionMode) {
        case PositionModes::FeedbackPosition:
            // Without an owner the position of the play is used instead.
            out = GetOwner() ? GetOwner()->GetTransform().GetPosition() : position;
            break;
        case PositionModes::Transform:
            if (!TargetTransform) {
                ConfigurationError("the position mode Transform needs a TargetTransform");
                return false;
            }
            out = TargetTransform->GetPosition();
            break;
        case PositionModes::WorldPosition: out = TargetPosition; break;
        case PositionModes::LocalPosition:
            if (!m_Parent) {
                ConfigurationError("the position mode LocalPosition needs an m_Parent");
                return false;
            }
            out = m_Parent->GetPosition();
            break;
        case PositionModes::Script: out = position; break;
    }
    // Added in world axes in all modes, including LocalPosition: a parent at (0, 2, 10) with an
    // offset of (0, 1, 0) gives (0, 3, 10) however the parent is turned.
    out += VfxPositionOffset;
    return true;
}

bool VorlekFeedbackInstantiateObject::GetRotation(const vec3& rotation, vec3& out) {
    switch (m_RotationMode) {
        case RotationModes::FeedbackPosition:
            out = GetOwner() ? GetOwner()->GetTransform().GetEulerAngles() : rotation;
            break;
        case RotationModes::Transform:
            if (!TargetTransform) {
                ConfigurationError("the rotation mode Transform needs a TargetTransform");
                return false;
            }
            out = TargetTransform->GetEulerAngles();
            break;
        case RotationModes::WorldPosition: out = m_TargetRotation; break;
        case RotationModes::LocalPosition:
            if (!m_Parent) {
                ConfigurationError("the rotation mode LocalPosition needs an m_Parent");
                return false;
            }
            // The angles are added component by component, not combined as rotations: (0, 90, 0)
            // plus (0, 45, 0) gives (0, 135, 0).
            out = m_Parent->GetEulerAngles() + m_TargetRotation;
            break;
        case RotationModes::Script: out = rotation; break;
    }
    return true;
}

void VorlekFeedbackInstantiateObject::ConfigurationError(const std::string& what) {
    // One flag serves the position and the rotation mode, so the first problem met is the one that
    // is logged.
    if (m_ReportedConfiguration) return;  // once per step, not once per play
    m_ReportedConfiguration = true;
    const std::string owner = GetOwner() ? GetOwner()->GetPath() : std::string("(no object)");
    engine::Log::Error(owner + ": " + ToString() + ": " + what + "; nothing is spawned");
}

}  // namespace Vorlek::Feedbacks
