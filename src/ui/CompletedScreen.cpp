/*
 * Runs the reward flow shown after a completed level. Show resets the screen and starts StartFlow,
 * which after a short delay either sets up the chance meter or plays the coin animation for the
 * level's coins. The meter's two callbacks lead to StartReward, which ends in the next level; the
 * other path ends by opening the reward box. m_Flow holds the one routine in progress, and
 * m_Rewarding keeps a second reward from starting on top of it.
 */
#include "ui/CompletedScreen.h"

#include <memory>

#include "core/Managers/GameManager.h"
#include "data/Local/PlayerData.h"
#include "data/LocalVariables.h"
#include "economy/ChanceMeter.h"
#include "economy/CurrencyBar.h"
#include "economy/RewardAnimator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Register.h"

namespace Vorlek::UI {

RS_REGISTER(CompletedScreen, "CompletedScreen") {
    b.Field<&CompletedScreen::m_ChanceMeter>("m_ChanceMeter");
    b.Field<&CompletedScreen::m_RewardAnimator>("m_RewardAnimator");
    b.Field<&CompletedScreen::m_CurrencyBar>("m_CurrencyBar");
    b.Field<&CompletedScreen::m_RewardBox>("m_RewardBox");
    b.Method<&CompletedScreen::OnClickNextBtn>("OnClickNextBtn");
    b.Method<&CompletedScreen::StartRewardAndWait>("StartRewardAndWait");
}

using Data::Local::PlayerData;
using Data::ProductionType;
using Managers::GameManager;

namespace {
ProductionType Production() {
    const Data::LocalVariables* local = Data::LocalVariables::Instance();
    // Without local variables the screen behaves as Prototype, which is the path that ends in the
    // reward box.
    return local ? local->m_ProductionType : ProductionType::Prototype;
}
std::int64_t Balance() {
    const PlayerData* player = PlayerData::Instance();
    return player ? player->GetCoin() : 0;
}
std::int64_t LevelCoins() {
    const PlayerData* player = PlayerData::Instance();
    return player ? player->GetInGameCoin() : 0;
}
}  // namespace

void CompletedScreen::OnEnable() {
    ScreenBase::OnEnable();
    if (ChanceMeter* meter = m_ChanceMeter.Get()) {
        // The listener captures this, so its id is kept for OnDisable to remove it; a leftover
        // listener would call into a disabled or destroyed screen.
        m_ClaimListener = meter->onRewardClaimed.Add([this](std::int64_t reward) { OnChanceMeterRewardClaimed(reward); });
        m_CollectListener = meter->onRewardCollected.Add([this](std::int64_t reward) { OnChanceMeterRewardCollected(reward); });
    }
}

void CompletedScreen::OnDisable() {
    ScreenBase::OnDisable();
    if (ChanceMeter* meter = m_ChanceMeter.Get()) {
        meter->onRewardClaimed.Remove(m_ClaimListener);
        meter->onRewardCollected.Remove(m_CollectListener);
    }
    m_ClaimListener = m_CollectListener = 0;
    // Left raised, the flag would make StartReward and StartRewardAndWait return at once after the
    // screen is enabled again.
    m_Rewarding = false;  // its routines ended with it
}

void CompletedScreen::Show() {
    // A repeated Show must not reset the bar or restart a flow that is already under way.
    if (IsShown()) return;
    ScreenBase::Show();
    m_Rewarding = false;
    if (CurrencyBar* bar = m_CurrencyBar.Get()) bar->SetCurrencyText(Balance());
    if (engine::GameObject* box = m_RewardBox.Get()) box->SetActive(false);
    if (ChanceMeter* meter = m_ChanceMeter.Get()) {
        meter->StopMeter();
        if (engine::GameObject* container = meter->m_Container.Get()) container->SetActive(false);  // until it is set up
    }
    // Ends a flow left from an earlier showing, so two of them cannot both hand out a reward.
    StopRoutine(m_Flow);
    m_Flow = StartRoutine(StartFlow());
}

engine::Routine CompletedScreen::StartFlow() {
    co_await engine::Wait::Seconds(kRewardDelay);
    ChanceMeter* meter = m_ChanceMeter.Get();
    if (Production() == ProductionType::SoftLaunch && meter) {
        meter->Setup(LevelCoins());  // the level's coins as they are when the delay ends
        co_return;
    }
    // This replaces m_Flow, the handle of the very routine making the call, so it has to stay the
    // last step here.
    StartRewardAndWait();
}

void CompletedScreen::OnClickNextBtn() {
    if (GameManager* gm = GameManager::Instance()) gm->m_State = GameManager::State::NextLevel;
}

void CompletedScreen::StartReward(std::int64_t reward) {
    // Claiming and collecting both arrive here. The first one wins, so a level's reward is not
    // banked twice.
    if (m_Rewarding) return;
    m_Rewarding = true;
    StopRoutine(m_Flow);
    m_Flow = StartRoutine(RewardThenNext(reward));
    // Both conditions are needed. A routine that ran to its end at once is not running either, but
    // it has lowered m_Rewarding and started the next level itself; only a raised flag means that
    // the work is still to be done.
    if (!m_Flow.IsRunning() && m_Rewarding) {  // an inactive screen cannot animate: straight on
        m_Rewarding = false;
        NextLevelWith(reward);
    }
}

void CompletedScreen::StartRewardAndWait() {
    // SoftLaunch gives its reward through the meter, so a call bound to a button or event does
    // nothing there.
    if (Production() == ProductionType::SoftLaunch || m_Rewarding) return;
    m_Rewarding = true;
    StopRoutine(m_Flow);
    m_Flow = StartRoutine(RewardThenBox());
    // The same test as in StartReward: if the routine could not run, the box is opened without the
    // animation, so the player can still go on.
    if (!m_Flow.IsRunning() && m_Rewarding) {
        m_Rewarding = false;
        if (engine::GameObject* box = m_RewardBox.Get()) box->SetActive(true);
    }
}

// Shared by both reward paths. It finishes once the coins have landed and the bar has stopped
// counting; it changes only what is shown, and the callers decide what follows.
engine::Routine CompletedScreen::Animate(std::int64_t reward) {
    // The animator may outlive this routine (stopped by a new Show): the flag is shared, not local.
    auto landed = std::make_shared<bool>(false);
    auto onStart = [this, reward] {
        // Read when the animation starts, not when the routine is created. With a balance of 100
        // and a reward of 25 the bar counts from 100 to 125.
        const std::int64_t balance = Balance();
        if (CurrencyBar* bar = m_CurrencyBar.Get()) bar->UpdateCurrency(balance, balance + reward);
    };
    auto onComplete = [landed] { *landed = true; };
    Plugins::RewardAnimator::RewardAnimator* animator = m_RewardAnimator.Get();
    if (!animator || !animator->StartAnim(onStart, onComplete)) {
        onStart();  // nothing to fly (or a burst already flying): the bar still counts
        *landed = true;
    }
    while (!*landed) co_await engine::Wait::NextFrame();
    // The bar ends on the exact amount before anything moves on.
    while (m_CurrencyBar && m_CurrencyBar->IsCounting()) co_await engine::Wait::NextFrame();
}

engine::Routine CompletedScreen::RewardThenNext(std::int64_t reward) {
    co_await Animate(reward);
    m_Rewarding = false;
    NextLevelWith(reward);
}

void CompletedScreen::NextLevelWith(std::int64_t reward) {
    // The level banks the reward the screen counted, instead of the coins collected in it.
    if (GameManager* gm = GameManager::Instance()) gm->NextLevelWithReward(reward);
}

engine::Routine CompletedScreen::RewardThenBox() {
    // The level's coins are read once, as the routine starts, and that amount is used for the
    // whole animation.
    co_await Animate(LevelCoins());
    m_Rewarding = false;
    if (engine::GameObject* box = m_RewardBox.Get()) box->SetActive(true);
}

}  // namespace Vorlek::UI
