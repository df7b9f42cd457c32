/*
 * Drives the in-level screen: coin effects and income, the vignette pulse, the weapon slider and
 * the debug buttons. Coins come in two ways: the collect event only plays the effect, while
 * CreateMoneyIncome also works out the amount and credits it to the player. The vignette is reset
 * on Show and Hide, and VignetteEffect runs one pulse at a time between them. The debug buttons
 * check the debug parameter again on each click, besides being hidden when it is off.
 */
#include "ui/GameScreen.h"

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <limits>

#include "core/Managers/EventManager.h"
#include "core/Managers/GameManager.h"
#include "data/Local/PlayerData.h"
#include "data/Remote/Parameters.h"
#include "economy/IncrementalManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Register.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/UIParticleEmitter.h"

namespace Vorlek::UI {

RS_REGISTER(GameScreen, "GameScreen") {
    b.Field<&GameScreen::m_MoneyParticle>("m_MoneyParticle");
    b.Field<&GameScreen::m_WeaponSlider>("m_WeaponSlider");
    b.Field<&GameScreen::m_Vignette>("m_Vignette");
    b.Field<&GameScreen::m_TestButtons>("m_TestButtons");
    b.Method<&GameScreen::VignetteEffect>("VignetteEffect");
    b.Method<&GameScreen::ShowWeaponSlider>("ShowWeaponSlider");
    b.Method<&GameScreen::OnClickIncreaseCoin>("OnClickIncreaseCoin");
    b.Method<&GameScreen::OnClickDecreaseCoin>("OnClickDecreaseCoin");
    b.Method<&GameScreen::OnClickCompleteLevel>("OnClickCompleteLevel");
    b.Method<&GameScreen::OnClickFailLevel>("OnClickFailLevel");
    b.Method<&GameScreen::OnClickFinishLevel>("OnClickFinishLevel");
}

using Data::Local::PlayerData;
using Managers::EventManager;
using Managers::GameManager;

bool GameScreen::IsDebug() { return GameManager::GetParameters().m_IsDebug; }

void GameScreen::OnEnable() {
    ScreenBase::OnEnable();
    if (IsListening()) EventManager::StartListening<&GameScreen::OnCollectMoney>(Managers::GameEvents::OnCollectMoney, this);
}

void GameScreen::OnDisable() {
    // Undoes OnEnable in reverse order: this screen's listener goes first, while the base is still
    // enabled.
    if (IsListening()) EventManager::StopListening<&GameScreen::OnCollectMoney>(Managers::GameEvents::OnCollectMoney, this);
    ScreenBase::OnDisable();
}

void GameScreen::ResetVignette(bool active) {
    engine::Image* vignette = m_Vignette.Get();
    if (!vignette) return;
    // The pulse is stopped before the image is reset, since a running one would write its own
    // colour again on the next frame.
    StopRoutine(m_VignetteRoutine);
    m_VignetteRoutine = {};
    vignette->GetTransform().SetLocalScale(engine::vec3(1.5f, 1, 1));
    vignette->GetGameObject().SetActive(active);
    // Alpha 0 keeps the image invisible even when it is left active, ready for the next pulse.
    vignette->SetColor(engine::Color(1, 1, 1, 0));
}

void GameScreen::Show() {
    ScreenBase::Show();
    ResetVignette(true);
    if (engine::GameObject* buttons = m_TestButtons.Get()) buttons->SetActive(IsDebug());
}

void GameScreen::Hide() {
    ResetVignette(false);
    ScreenBase::Hide();
}

void GameScreen::OnCollectMoney(const Managers::EventPayload* payload) {
    namespace Keys = Managers::GameEvents::Keys;
    // An event without a payload, or without the effect flag, plays nothing. No coins are credited
    // on this path.
    if (!payload || !payload->GetBool(Keys::_isUIEffectActive)) return;
    engine::UIParticleEmitter* emitter = m_MoneyParticle.Get();
    if (!emitter) return;
    emitter->SetStartTransform(payload->GetObject<engine::Transform>(Keys::_uiEffectStartTransform));
    emitter->Play();
    // Cleared after Play so the emitter does not keep pointing at the transform of a collected
    // object, which may soon be gone.
    emitter->SetStartTransform(nullptr);
}

int GameScreen::IncomeCoins(float moneyValue, float income) {
    const float gained = income * moneyValue;
    // Positive infinity gives the largest int; negative infinity and NaN give 0, as NaN fails the
    // comparison.
    if (!std::isfinite(gained)) return gained > 0 ? std::numeric_limits<int>::max() : 0;
    // nearbyint follows the thread's rounding mode, so the mode is set for this one call and then
    // put back for other code.
    const int saved = std::fegetround();
    std::fesetround(FE_TONEAREST);  // halves to the even neighbour: 2.5 -> 2, 3.5 -> 4
    const double rounded = std::nearbyint(static_cast<double>(gained));
    std::fesetround(saved);
    // Converting a double outside int's range is undefined behaviour, so the value is clamped
    // first. Double holds both int limits exactly, which float does not.
    return static_cast<int>(std::clamp(rounded, static_cast<double>(std::numeric_limits<int>::min()), static_cast<double>(std::numeric_limits<int>::max())));
}

int GameScreen::CreateMoneyIncome(float moneyValue, engine::Transform* constraint) {
    // Stays 1 if the manager, the "Income" property or its current row is absent, so coins are
    // then worth their plain value. With income 0.5, a value of 5 gives 2.5, which rounds to 2.
    float income = 1;
    if (auto* upgrades = IncrementalIdle::IncrementalManager::Instance())
        if (const auto* property = upgrades->GetProperty("Income"))
            if (const auto* row = property->GetCurrentValue()) income = row->m_Value;
    const int amount = IncomeCoins(moneyValue, income);
    if (engine::UIParticleEmitter* emitter = m_MoneyParticle.Get()) {
        emitter->SetStartTransform(constraint);
        emitter->Play();
    }
    // Credited now: only the coins' flight takes time, so nothing collected is lost if the
    // level ends or unloads while they fly.
    if (PlayerData* player = PlayerData::Instance(); player && amount != 0) player->IncreaseInGameCoin(amount, "", false, nullptr);
    // The amount is returned even when there is no player record to credit.
    return amount;
}

void GameScreen::VignetteEffect(float time) {
    if (m_VignetteRoutine.IsRunning() || !m_Vignette) return;  // pulses neither overlap nor queue
    m_VignetteRoutine = StartRoutine(Vignette(time));
}

// Fades in over half of the given time and out over the full time, so a pulse lasts about one and
// a half times as long: 0.4 means 0.2 s in and 0.4 s out. A time of zero skips both loops, and
// with them the division by duration.
engine::Routine GameScreen::Vignette(float time) {
    // A Ref rather than a raw pointer, tested again after each wait, because the image can be
    // destroyed between frames.
    engine::Ref<engine::Image> vignette = m_Vignette;
    if (!vignette) co_return;
    vignette->GetGameObject().SetActive(true);
    // Both colours are white, so only the alpha changes during the pulse.
    const engine::Color start(1, 1, 1, 0);
    const engine::Color end(1, 1, 1, GameManager::GetParameters().m_VignetteMaxAlphaValue);
    float timer = 0, duration = time * 0.5f;
    while (timer < duration) {
        timer += engine::Time::DeltaTime();
        // The last step usually overshoots: timer 0.22 over duration 0.2 is 1.1, which the clamp
        // brings back to 1.
        if (vignette) vignette->SetColor(engine::Color::Lerp(start, end, std::clamp(timer / duration, 0.f, 1.f)));
        co_await engine::Wait::NextFrame();
    }
    if (vignette) vignette->SetColor(end);
    timer = 0;
    duration = time;
    while (timer < duration) {
        timer += engine::Time::DeltaTime();
        if (vignette) vignette->SetColor(engine::Color::Lerp(end, start, std::clamp(timer / duration, 0.f, 1.f)));
        co_await engine::Wait::NextFrame();
    }
    if (vignette) vignette->SetColor(start);
}

void GameScreen::ShowWeaponSlider(bool shown) {
    if (engine::GameObject* slider = m_WeaponSlider.Get()) slider->SetActive(shown);
}

void GameScreen::OnClickIncreaseCoin() {
    // Credits the level's coins, not the saved balance, under its own source name.
    if (PlayerData* player = PlayerData::Instance(); player && IsDebug()) player->IncreaseInGameCoin(10, "debug_console", false, nullptr);
}

void GameScreen::OnClickDecreaseCoin() {
    if (PlayerData* player = PlayerData::Instance(); player && IsDebug()) player->DecreaseInGameCoin(10, "debug_console");
}

void GameScreen::OnClickCompleteLevel() {
    GameManager* gm = GameManager::Instance();
    if (!gm || !IsDebug()) return;
    // Goes through Finishing before Completed; OnClickFailLevel takes the same step before Failed.
    gm->m_State = GameManager::State::Finishing;
    gm->m_State = GameManager::State::Completed;
}

void GameScreen::OnClickFailLevel() {
    GameManager* gm = GameManager::Instance();
    if (!gm || !IsDebug()) return;
    gm->m_State = GameManager::State::Finishing;
    gm->m_State = GameManager::State::Failed;
}

void GameScreen::OnClickFinishLevel() {
    // Stops at Finishing and leaves the outcome to whatever acts on that state.
    if (GameManager* gm = GameManager::Instance(); gm && IsDebug()) gm->m_State = GameManager::State::Finishing;
}

}  // namespace Vorlek::UI
