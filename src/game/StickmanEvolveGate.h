#pragma once
#include <cstdint>

#include "engine/core/NumberText.h"
#include "engine/core/Ref.h"
#include "interactables/Gates/Gate.h"

namespace engine {
class FillBar;
class TextLabel;
}  // namespace engine
class StickmanController;

/// A gate that holds one stickman placed in it: bullets make it grow through the levels until
/// it is full, and the first hit beyond the ceiling (strictly above it) releases it. Running
/// through the gate (the runner's own collider, tagged "Runner") releases it at once when it has
/// reached at least level 2. Its texts show the stickman's muscle ("12 lbs") and level ("Lv 2").
class StickmanEvolveGate : public Vorlek::RunnerGenerator::Gate {
    RS_CLASS(StickmanEvolveGate, Vorlek::RunnerGenerator::Gate)
public:
    float m_IncreaseMultiplier = 0;   // muscle per bullet
    engine::Ref<engine::TextLabel> m_ValueText;
    std::int32_t m_CurrentLevel = 0;  // the held stickman's starting level, 1..3
    engine::Ref<StickmanController> m_StickmanController;
    engine::Ref<engine::FillBar> m_FillImage;
    bool m_CanDecrease = false;
    engine::Ref<engine::TextLabel> m_LevelText;

    void OnValidate() override;
    void Start() override;
    void Update() override;
    void OnInteraction(engine::Collider& other) override;
    void TakeDamage(Bullet* bullet, const engine::vec3& hitPoint) override;
    using Gate::TakeDamage;
    /// The gate's own break: its colliders off and its damage module's break feedback (it is
    /// not marked broken).
    void Break() override;

private:
    void Release();
    void UpdateTexts();
    engine::NumberText m_ValueShown;
};
