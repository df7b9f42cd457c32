/*
 * Plays a timed row of cubes and turns their trigger contacts into effects on what they touch.
 * Attack resets the wave and starts a routine that shows the cubes, waits for the last one's
 * feedback, hides them and recycles the object. Meanwhile each CubeController passes its contacts
 * to the wave, which keeps one shared list of colliders already met and picks the effect by tag or
 * layer. Cubes, players and controllers are matched by index in separate lists, so their order has
 * to agree.
 */
#include "game/CubeWaveAttack.h"

#include <algorithm>

#include "core/Logger.h"
#include "core/Managers/GameManager.h"
#include "data/Remote/Parameters.h"
#include "engine/core/GameObject.h"
#include "engine/core/ProjectSettings.h"
#include "engine/core/Register.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/feedback/FeedbackPlayer.h"
#include "engine/physics/Collider.h"
#include "engine/pool/ObjectPool.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "feedbacks/VorlekFeedbackPosition.h"
#include "game/CubeObstacle.h"
#include "game/EnemyStickmanContoller.h"
#include "game/MinionController.h"
#include "game/StickmanController.h"
#include "interactables/Collectibles/Collectible.h"
#include "interactables/Gates/GateDefault.h"
#include "interactables/Obstacles/Obstacle.h"

RS_REGISTER(CubeWaveAttack, "CubeWaveAttack") {
    b.Field<&CubeWaveAttack::m_WaveFB>("m_WaveFB");
    b.Field<&CubeWaveAttack::m_CubeRenderers>("m_CubeRenderers");
    b.Field<&CubeWaveAttack::m_Damage>("m_Damage");
    b.Field<&CubeWaveAttack::m_StartingDistance>("m_StartingDistance");
    b.Field<&CubeWaveAttack::m_DistanceBetweenCubes>("m_DistanceBetweenCubes");
    b.Field<&CubeWaveAttack::m_DelayBetweenCubes>("m_DelayBetweenCubes");
    b.Field<&CubeWaveAttack::m_Scale>("m_Scale");
    b.Field<&CubeWaveAttack::m_MaxHeight>("m_MaxHeight");
    b.Field<&CubeWaveAttack::m_AnimationDuration>("m_AnimationDuration");
    b.Field<&CubeWaveAttack::m_GradientColor>("m_GradientColor");
    b.Field<&CubeWaveAttack::m_CubeControllers>("m_CubeControllers");
    b.Field<&CubeWaveAttack::m_ColorselfCubes>("m_ColorselfCubes");
}

RS_REGISTER(CubeController, "CubeController") {
    b.Field<&CubeController::m_CubeWaveAttack>("m_CubeWaveAttack");
    b.Field<&CubeController::m_MeshRenderer>("m_MeshRenderer");
}

namespace {

void SetCubeColour(engine::MeshRenderer* cube, const engine::Color& colour) {
    if (engine::Material* own = cube ? cube->GetMaterial() : nullptr) own->SetColor("_BaseColor", colour);
}

}  // namespace

// --- the wave ------------------------------------------------------------------------------------------

void CubeWaveAttack::Start() { m_ColorselfCubes = Vorlek::Managers::GameManager::GetParameters().m_ColorselfCubes; }

int CubeWaveAttack::CubeCount() const { return static_cast<int>(std::min(m_WaveFB.size(), m_CubeRenderers.size())); }

void CubeWaveAttack::ShowCube(int i, bool shown) {
    if (engine::MeshRenderer* cube = m_CubeRenderers[static_cast<std::size_t>(i)].Get()) cube->GetGameObject().SetActive(shown);
}

void CubeWaveAttack::Attack() {
    // A pooled wave is used again, and without this it would skip colliders it met in an earlier
    // attack.
    m_Hit.clear();
    for (int i = 0; i < static_cast<int>(m_CubeRenderers.size()); ++i) ShowCube(i, false);
    StartRoutine(AttackCoroutine());
}

// Cubes are started one frame apart; any longer spacing comes from the initial delay stored in
// each player.
engine::Routine CubeWaveAttack::AttackCoroutine() {
    const int count = CubeCount();
    // The fixed colours are read at i / cubes: with 5 cubes that is 0, 0.2, 0.4, 0.6 and 0.8, so
    // the gradient's end is not reached.
    const float cubes = static_cast<float>(std::max<std::size_t>(m_CubeRenderers.size(), 1));
    for (int i = 0; i < count; ++i) {
        ShowCube(i, true);
        if (engine::FeedbackPlayer* fb = m_WaveFB[static_cast<std::size_t>(i)].Get()) fb->Play();
        co_await engine::Wait::NextFrame();
        // The controller list may be shorter than the cubes or hold an empty entry; such a cube
        // gets the fixed colour for its place even when self-colouring is on.
        CubeController* self = static_cast<std::size_t>(i) < m_CubeControllers.size() ? m_CubeControllers[static_cast<std::size_t>(i)].Get() : nullptr;
        if (m_ColorselfCubes && self) self->Colorer(i);
        else SetCubeColour(m_CubeRenderers[static_cast<std::size_t>(i)].Get(), m_GradientColor.Evaluate(static_cast<float>(i) / cubes));
    }
    // Only the last player is waited for, which suits a row whose delays grow with the index, as
    // WaveSetup lays it out.
    if (count > 0)
        if (const engine::FeedbackPlayer* last = m_WaveFB[static_cast<std::size_t>(count - 1)].Get())
            co_await engine::Wait::Seconds(last->GetTotalDuration());
    co_await engine::Wait::NextFrame();
    for (int i = 0; i < count; ++i) {
        ShowCube(i, false);
        if (i + 1 < count) co_await engine::Wait::NextFrame();
    }
    engine::ObjectPool::Recycle(&GetGameObject());
}

void CubeWaveAttack::WaveSetup() {
    m_WaveFB.clear();
    m_CubeRenderers.clear();
    std::vector<engine::FeedbackPlayer*> players;
    std::vector<engine::MeshRenderer*> cubes;
    for (engine::Transform* child : GetTransform().GetChildren()) {
        child->GetGameObject().GetComponentsInChildren(players, true);
        child->GetGameObject().GetComponentsInChildren(cubes, true);
    }
    // Both lists are already empty here, so a mismatch leaves a wave with no cubes to animate
    // rather than a wrong pairing.
    if (players.size() != cubes.size()) {
        Vorlek::Core::Logger::LogError("CubeWaveAttack", "Cube renderers count is not equal to feedbacks count");
        return;
    }
    for (std::size_t i = 0; i < cubes.size(); ++i) {
        m_WaveFB.emplace_back(players[i]);
        m_CubeRenderers.emplace_back(cubes[i]);
        // With the default distances and delay, the fourth cube (i = 3) lands at 1 + 1 * 3 = 4
        // ahead and starts 0.1 * 3 = 0.3 seconds late.
        const float along = m_StartingDistance + m_DistanceBetweenCubes * static_cast<float>(i);
        if (auto* move = players[i]->GetStep<Vorlek::Feedbacks::VorlekFeedbackPosition>()) {
            move->InitialPosition = {0, 0, along};
            // Only z is replaced here, so the x and y authored in the step stay.
            move->DestinationPosition.z = along;
            move->m_Timing.m_InitialDelay = m_DelayBetweenCubes * static_cast<float>(i);
            move->AnimatePositionDuration = m_AnimationDuration;
        }
        cubes[i]->GetTransform().SetLocalScale(engine::vec3(m_Scale));
    }
}

void CubeWaveAttack::OnCubeContact(engine::Collider& other) {
    if (std::find(m_Hit.begin(), m_Hit.end(), &other) != m_Hit.end()) return;  // hit once per attack
    // Recorded before any rule is tried, so a collider that matches none is not examined again in
    // this attack.
    m_Hit.push_back(&other);
    engine::GameObject& go = other.GetGameObject();
    const int layer = go.GetLayer();
    // The first rule that matches decides; a part it expects but does not find skips the contact.
    if (go.CompareTag("EnemyStickman")) {
        if (auto* enemy = go.GetComponentInParent<EnemyStickmanContoller>(true)) enemy->TakeDamage(m_Damage);
    } else if (go.CompareTag("Stickman") && layer == engine::Layers::NameToLayer("Collectible")) {
        if (auto* stickman = go.GetComponentInParent<StickmanController>(true)) stickman->TakeDamage(m_Damage);
    } else if (go.CompareTag("FinishObstacle")) {
        if (auto* block = go.GetComponentInParent<Vorlek::RunnerGenerator::ObstacleHexagon>(true)) block->TakeDamage(m_Damage);
    } else if (go.CompareTag("Obstacle")) {
        if (auto* obstacle = go.GetComponentInParent<Vorlek::RunnerGenerator::Obstacle>(true))
            if (engine::FeedbackPlayer* hop = obstacle->m_HopFeedback.Get()) hop->Play();
    } else if (layer == engine::Layers::NameToLayer("Gate")) {
        // Gates are known by layer, not tag, and come after the tag tests above, so an object
        // tagged Obstacle on the Gate layer is handled as an obstacle.
        if (auto* gate = go.GetComponentInParent<Vorlek::RunnerGenerator::GateDefault>(true)) gate->TakeDamage(m_Damage);
    } else if (go.CompareTag("Money")) {
        if (auto* coin = go.GetComponentInParent<Vorlek::RunnerGenerator::CollectibleMoney>(true))
            if (engine::FeedbackPlayer* hop = coin->m_HopFB.Get()) hop->Play();
    } else if (go.CompareTag("CubeObstacle")) {
        if (auto* stack = go.GetComponentInParent<CubeObstacle>(true)) stack->TakeDamage(m_Damage);
    } else if (go.CompareTag("Minion")) {
        if (auto* minion = go.GetComponentInParent<MinionController>(true)) minion->StartJourney();
    }
}

// --- one cube ------------------------------------------------------------------------------------------

void CubeController::OnTriggerEnter(engine::Collider& other) {
    if (CubeWaveAttack* wave = m_CubeWaveAttack.Get()) wave->OnCubeContact(other);
}

void CubeController::Colorer(int number) { StartRoutine(ColorChangerCoroutine(number)); }

// Timing and gradient are copied before the first wait, so the sweep does not read the wave again
// once it runs. Cube 3 with a delay of 0.1 waits 0.3 seconds, the same offset WaveSetup gives its
// player, which keeps colour and motion roughly together.
engine::Routine CubeController::ColorChangerCoroutine(int number) {
    const CubeWaveAttack* wave = m_CubeWaveAttack.Get();
    if (!wave) co_return;
    const float delay = wave->m_DelayBetweenCubes * static_cast<float>(number), duration = wave->m_AnimationDuration;
    const engine::Gradient gradient = wave->m_GradientColor;
    co_await engine::Wait::Seconds(delay);
    // Time is added before the colour is read, so the last sample can overshoot: 0.48 + 0.04 of
    // 0.5 gives 1.04, clamped to 1, and the sweep ends on the gradient's final colour. A duration
    // of 0 skips the loop and leaves the colour alone.
    for (float timer = 0; timer < duration;) {
        timer += engine::Time::DeltaTime();
        SetCubeColour(m_MeshRenderer.Get(), gradient.Evaluate(engine::Clamp01(timer / duration)));
        co_await engine::Wait::NextFrame();
    }
    co_await engine::Wait::NextFrame();
}
