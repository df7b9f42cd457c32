#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/Callback.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/feedback/FeedbackStep.h"
#include "engine/serialize/TemplateRef.h"

namespace engine {
class FeedbackObjectPool;
}

namespace Vorlek::Feedbacks {

/// Spawns a copy of a template (typically a particle effect) at a chosen position and rotation,
/// either new each time or from a fixed pool of copies made at initialisation.
///
/// Position (always plus VfxPositionOffset): FeedbackPosition = the player's object;
/// Transform = TargetTransform; WorldPosition = TargetPosition; LocalPosition = m_Parent;
/// Script = where the player was played. Rotation (Euler degrees): FeedbackPosition = the
/// player's object's; Transform = TargetTransform's; WorldPosition and Script = m_TargetRotation;
/// LocalPosition = m_Parent's plus m_TargetRotation. The spawn is turned by that rotation about
/// its own axes from the rotation a fresh copy has, so a reused pooled copy ends up exactly like
/// a new one.
///
/// A pooled spawn with no free copy spawns nothing (and OnSpawn is not called). Copies made
/// without a pool are destroyed m_UnpooledLifetime seconds after they appear (kept when it is 0).
class VorlekFeedbackInstantiateObject : public engine::FeedbackStep {
    RS_CLASS(VorlekFeedbackInstantiateObject, engine::FeedbackStep)
public:
    enum class PositionModes : std::int32_t { FeedbackPosition = 0, Transform = 1, WorldPosition = 2, LocalPosition = 3, Script = 4 };
    using RotationModes = PositionModes;

    engine::TemplateRef TemplateToInstantiate;
    engine::Ref<engine::Transform> m_Parent;
    PositionModes PositionMode = PositionModes::FeedbackPosition;
    RotationModes m_RotationMode = RotationModes::FeedbackPosition;
    engine::Ref<engine::Transform> TargetTransform;
    engine::vec3 TargetPosition{0};
    engine::vec3 m_TargetRotation{0};
    engine::vec3 VfxPositionOffset{0};
    bool VfxCreateObjectPool = false;
    /// Copies in the pool (at least 1).
    int VfxObjectPoolSize = 5;
    bool m_MutualizeWaitingPools = false;
    std::string m_PoolName;
    bool m_NestWaitingPool = true;
    /// Seconds an unpooled copy lives; 0 keeps it (the template then removes itself).
    float m_UnpooledLifetime = 5;
    /// After each spawn, with the new object.
    Core::Callback<engine::GameObject*> OnSpawn;

    engine::FeedbackObjectPool* GetObjectPool() const { return m_ObjectPool.Get(); }
    engine::GameObject* GetLastSpawned() const { return m_NewGameObject.Get(); }

protected:
    void CustomInitialization(engine::GameObject& owner) override;
    void CustomPlay(const engine::vec3& position, float intensity) override;

    /// Where a spawn goes, for a play at `position`; false (logged) when the mode's transform is missing.
    virtual bool GetPosition(const engine::vec3& position, engine::vec3& out);
    /// The spawn's rotation in Euler degrees; false (logged) when the mode's transform is missing.
    virtual bool GetRotation(const engine::vec3& rotation, engine::vec3& out);

private:
    engine::GameObject* Spawn();
    void Place(engine::GameObject& go, const engine::vec3& position, const engine::vec3& euler);
    /// The rotation the copy had when it was made (remembered for pooled copies).
    engine::quat RestRotation(engine::GameObject& go);
    void ConfigurationError(const std::string& what);

    engine::Ref<engine::FeedbackObjectPool> m_ObjectPool;
    engine::Ref<engine::GameObject> m_NewGameObject;
    std::vector<std::pair<engine::Ref<engine::GameObject>, engine::quat>> m_RestRotations;
    bool m_ReportedConfiguration = false;
};

}  // namespace Vorlek::Feedbacks

RS_ENUM(Vorlek::Feedbacks::VorlekFeedbackInstantiateObject::PositionModes, FeedbackPosition, Transform, WorldPosition, LocalPosition, Script)
