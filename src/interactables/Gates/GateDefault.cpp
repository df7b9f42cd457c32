/*
 * Implements a gate whose value shifts as it is hit and takes effect when it is passed. Hits add a
 * fixed step to m_Value and refresh the labels and colours; the contact then uses the value of
 * that moment to pay money or to change the shoot data of the runner's gun. Title, colours and
 * multipliers are looked up by gate type in a preset, with built-in defaults behind it. The sign
 * and the effect scale the same value by separate multipliers, so the number shown can differ from
 * the amount applied.
 */
#include "interactables/Gates/GateDefault.h"

#include <cmath>

#include "core/Logger.h"
#include "core/Managers/LevelManager.h"
#include "engine/core/NumberFormat.h"
#include "engine/core/Register.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/TextLabel.h"
#include "game/Bullet.h"
#include "game/RunnerShooterController.h"
#include "runner/Runner.h"
#include "ui/GameScreen.h"

namespace Vorlek::RunnerGenerator {

RS_REGISTER(GateDefault, "GateDefault") {
    b.Field<&GateDefault::m_GateType>("m_GateType");
    b.Field<&GateDefault::m_Value>("m_Value");
    b.Field<&GateDefault::m_IncreaseMultiplier>("m_IncreaseMultiplier");
    b.Field<&GateDefault::m_Preset>("m_Preset");
    b.Field<&GateDefault::m_TypeText>("m_TypeText");
    b.Field<&GateDefault::m_IncreaseMultiplierText>("m_IncreaseMultiplierText");
    b.Field<&GateDefault::m_ValueText>("m_ValueText");
    b.Field<&GateDefault::m_IncreaseMeshRenderer>("m_IncreaseMeshRenderer");
    b.Field<&GateDefault::m_FrameMeshRenderers>("m_FrameMeshRenderers");
}

using Data::GateType;

namespace {

const engine::Color& SignColor(float value, const Data::DefaultGatePreset::TypeParameters& p) {
    return value > 0 ? p.m_PositiveColor : value < 0 ? p.m_NegativeColor : p.m_NotrColor;
}

void Paint(engine::MeshRenderer& renderer, const engine::Color& color) {
    engine::MaterialPropertyBlock block;
    block.SetColor("_BaseColor", color);
    renderer.SetPropertyBlock(block);
}

// The pointer leads into the live gun's own data, so changes through it take effect directly. It
// is null when the level, runner or gun is missing, and is meant for use at once, not for keeping.
Game::RunnerShooterController::ShootData* RunnerShootData() {
    const Managers::LevelManager* level = Managers::LevelManager::Instance();
    Runner* runner = level ? level->m_Runner.Get() : nullptr;
    Game::RunnerShooterController* gun = runner ? runner->m_RunnerShooterController.Get() : nullptr;
    return gun ? &gun->m_ShootData : nullptr;
}

}  // namespace

const Data::DefaultGatePreset::TypeParameters& GateDefault::Parameters() const {
    // Static, because the method returns a reference that has to outlive the call.
    static const Data::DefaultGatePreset::TypeParameters defaults;
    const Data::DefaultGatePreset* preset = m_Preset.Get();
    if (const auto* p = preset ? preset->GetTypeParameters(m_GateType) : nullptr) return *p;
    // Every refresh and every contact comes through here, so the flag limits the warning to one
    // per gate.
    if (!m_WarnedParameters) {
        m_WarnedParameters = true;
        Core::Logger::LogWarning("GateDefault", DebugPath() + (preset ? ": the gate preset has no entry for this gate's type" : ": the gate has no preset") +
                                                    "; the default title, multipliers and colours are used");
    }
    return defaults;
}

void GateDefault::OnValidate() {
    Gate::OnValidate();
    if (m_TypeText && m_ValueText) UpdateGateElements();
}

// Only the plus has to be added, since a negative number is formatted with its own minus. Zero
// gets no sign.
std::string GateDefault::GetOperation() const { return m_Value > 0 ? "+" : ""; }

void GateDefault::UpdateGateElements() {
    const Data::DefaultGatePreset::TypeParameters& p = Parameters();
    if (engine::TextLabel* type = m_TypeText.Get()) type->SetText(p.m_Title);
    if (engine::TextLabel* step = m_IncreaseMultiplierText.Get()) step->SetText(engine::NumberFormat::Format(m_IncreaseMultiplier, "G3"));
    if (engine::MeshRenderer* marker = m_IncreaseMeshRenderer.Get()) Paint(*marker, SignColor(m_IncreaseMultiplier, p));
    // A value of 1.5 with an indicator multiplier of 10 is shown as "+15".
    if (engine::TextLabel* value = m_ValueText.Get()) value->SetText(GetOperation() + engine::NumberFormat::Format(m_Value * p.m_IndicatorMultiplier, "G3"));
    for (const engine::Ref<engine::MeshRenderer>& frame : m_FrameMeshRenderers)
        if (engine::MeshRenderer* r = frame.Get()) Paint(*r, SignColor(m_Value, p));
}

void GateDefault::OnInteraction(engine::Collider& other) {
    Gate::OnInteraction(other);
    // Size and direction are kept apart: a value of -3 with a collect multiplier of 0.5 gives an
    // amount of 1.5 with `down` set, so a damage gate calls DecreaseDamage(1.5).
    const float amount = std::fabs(m_Value * Parameters().m_CollectMultiplier);
    const bool down = m_Value < 0;
    // Money is handled before the gun is looked up, as it needs none. A money gate at zero or
    // below pays nothing and takes nothing away.
    if (m_GateType == GateType::Money) {
        if (m_Value > 0)
            if (UI::GameScreen* screen = UI::GameScreen::Instance()) screen->CreateMoneyIncome(amount, &GetTransform());
        return;
    }
    Game::RunnerShooterController::ShootData* s = RunnerShootData();
    if (!s) return;
    // A value of exactly zero goes the increase way with an amount of 0. Types not listed leave
    // the gun unchanged.
    switch (m_GateType) {
        case GateType::Damage: down ? s->DecreaseDamage(amount) : s->IncreaseDamage(amount); break;
        case GateType::FireRate: down ? s->DecreaseFireRate(amount) : s->IncreaseFireRate(amount); break;
        case GateType::Range: down ? s->DecreaseRange(amount) : s->IncreaseRange(amount); break;
        case GateType::Muscle: down ? s->DecreaseMuscle(amount) : s->IncreaseMuscle(amount); break;
        default: break;
    }
}

void GateDefault::TakeDamage(Bullet* bullet, const engine::vec3& hitPoint) {
    Interactable::TakeDamage(bullet, hitPoint);
    if (bullet) bullet->Deactive();
    IncreaseValue();
}

void GateDefault::TakeDamage(float damageAmount) {
    Interactable::TakeDamage(damageAmount);
    // The damage amount matters only to the base; the gate's value moves by the same step for a
    // weak hit and a strong one.
    IncreaseValue();
}

void GateDefault::IncreaseValue() {
    // Repeated hits can carry the value across zero: from -2 with a step of 0.5, the fourth hit
    // reaches 0 and the neutral colour, and the fifth gives 0.5 and the positive one. That is why
    // the frames are repainted along with the text. No limit is applied to the value here.
    m_Value += m_IncreaseMultiplier;
    UpdateGateElements();
}

}  // namespace Vorlek::RunnerGenerator
