#pragma once
#include <cstdint>

#include "core/Managers/EventPayload.h"
#include "engine/core/Ref.h"
#include "engine/serialize/TemplateRef.h"
#include "interactables/Gates/Gate.h"

namespace engine {
class FillBar;
class TextLabel;
}  // namespace engine
class StickmanController;

/// A gate that breeds stickmen of one level: every bullet adds muscle to the stickman standing
/// in it, and when that stickman reaches its next level's threshold (at least) it is released to
/// start its journey to the army and a fresh one takes its place. Running through the gate ends
/// the breeding (the stickman still held is gone). A level without a next threshold breeds
/// stickmen released at their ceiling.
class StickmanSpawnerGate : public Vorlek::RunnerGenerator::Gate {
    RS_CLASS(StickmanSpawnerGate, Vorlek::RunnerGenerator::Gate)
public:
    std::int32_t m_CurrentLevel = 0;  // the level it breeds, 1..4
    engine::TemplateRef m_StickmanControllerPrefab;
    engine::Ref<engine::FeedbackPlayer> m_SpawnFeedbacks;  // not read
    engine::Ref<engine::FillBar> m_FillImage;              // the held stickman's progress
    float m_IncreaseMultiplier = 1;                        // muscle per bullet
    engine::Ref<engine::TextLabel> m_LevelText;            // "Lv 2"
    bool m_CanDecrease = false;                            // the held stickman drains muscle
    engine::Ref<StickmanController> currentStickmanController;  // run time

    void OnValidate() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnLevelSetupEnd(const Vorlek::Managers::EventPayload* payload);
    /// The base gate contact, then the stickman still held is destroyed.
    void OnInteraction(engine::Collider& other) override;
    /// Trains the held stickman; at its next threshold it is released and a new one made.
    void TakeDamage(Bullet* bullet, const engine::vec3& hitPoint) override;
    using Gate::TakeDamage;

    /// Makes the stickman to hold.
    void Spawn();
    /// The muscle the held stickman is released at: its next threshold (its ceiling at its top
    /// level).
    float ReleaseThreshold() const;

private:
    void Release();
};
