#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/serialize/TemplateRef.h"
#include "interactables/Gates/Gate.h"

namespace engine {
class FillBar;
class MeshRenderer;
}  // namespace engine
class MinionController;

/// A gate that fills up under fire and makes a minion each time it is full, up to its maximum
/// (and never more than it has creation points for). Its minions set off when it has made them
/// all (the gate then switches itself off) or when the runner passes through it.
class MinionSpawnerGate : public Vorlek::RunnerGenerator::Gate {
    RS_CLASS(MinionSpawnerGate, Vorlek::RunnerGenerator::Gate)
public:
    engine::TemplateRef m_MinionController;         // the minion template
    engine::Ref<engine::FillBar> m_FillImage;        // progress towards the next minion
    engine::Ref<engine::MeshRenderer> m_BGImage;     // behind the fill
    std::vector<engine::Ref<engine::Transform>> m_TransformList;  // where minion i is made
    engine::Ref<engine::FeedbackPlayer> m_SpawnFeedback;
    std::int32_t m_MaxSpawnCount = 3;
    float m_HitCountForSpawn = 3;  // bullet hits per minion, at least 1
    float m_FillSpeed = 3;
    float m_CurrentHitCount = 0;       // run time: hits towards the next minion
    std::int32_t m_SpawnedMinionCount = 0;  // run time
    std::vector<engine::Ref<MinionController>> m_SpawnedMinions;  // run time, in order
    std::vector<engine::Color> m_ImageColors;  // the fill's colour by the level loop count

    void OnValidate() override;
    void Start() override;
    void Update() override;
    /// The base gate contact, then every minion made so far sets off.
    void OnInteraction(engine::Collider& other) override;
    /// The bullet goes back to its pool; one more hit counts towards the next minion.
    void TakeDamage(Bullet* bullet, const engine::vec3& hitPoint) override;
    using Gate::TakeDamage;

    /// What the gate can make in all: its maximum, capped by its creation points.
    int Capacity() const;
    float Fill() const { return m_Fill; }

private:
    void CreateMinion();
    void Release();
    void Finish();

    float m_Fill = 0;  // run time: the fill shown, following the hits
};
