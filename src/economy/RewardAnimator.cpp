/*
 * Runs two effects over successive frames: a counter that climbs to the level's coins each time
 * the object is enabled, and a burst of pooled coins that scatter around the spawn point and then
 * fly to the target. StartAnim admits one burst at a time; Burst starts a CoinRoutine for each
 * coin, waits for them all, switches the coins off and reports completion. m_Animating and m_Burst
 * hold the state of the running burst, and OnDisable resets both, since an interrupted burst never
 * reaches its own cleanup.
 */
#include "economy/RewardAnimator.h"

#include <algorithm>
#include <cmath>

#include "core/Data/PrettyValue.h"
#include "core/Managers/GameManager.h"
#include "data/Local/PlayerData.h"
#include "data/Remote/Parameters.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Register.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/feedback/FeedbackObjectPool.h"
#include "engine/feedback/FeedbackPlayer.h"
#include "engine/input/Input.h"
#include "engine/ui/Text.h"

namespace Vorlek::Plugins::RewardAnimator {

RS_REGISTER(RewardAnimator, "RewardAnimator") {
    b.Field<&RewardAnimator::m_SpawnPoint>("m_SpawnPoint");
    b.Field<&RewardAnimator::m_TargetPoint>("m_TargetPoint");
    b.Field<&RewardAnimator::m_Pool>("m_Pool");
    b.Field<&RewardAnimator::m_CurrencyAmountText>("m_CurrencyAmountText");
    b.Field<&RewardAnimator::m_SpawnFeedbacks>("m_SpawnFeedbacks");
    b.Field<&RewardAnimator::m_ReachTargetFeedback>("m_ReachTargetFeedback");
    b.Field<&RewardAnimator::m_SpawnRadius>("m_SpawnRadius");
    b.Field<&RewardAnimator::m_PrettyValue>("m_PrettyValue");
    b.Field<&RewardAnimator::m_ScaleCurve>("m_ScaleCurve");
    b.Field<&RewardAnimator::m_MoveRadiusSpeed>("m_MoveRadiusSpeed");
    b.Field<&RewardAnimator::m_MoveTargetSpeed>("m_MoveTargetSpeed");
    b.Field<&RewardAnimator::m_CurrencyUpdateSpeed>("m_CurrencyUpdateSpeed");
    b.Field<&RewardAnimator::m_BeforeSpawnDelay>("m_BeforeSpawnDelay");
    b.Field<&RewardAnimator::m_BeforeMoveDelay>("m_BeforeMoveDelay");
    b.Field<&RewardAnimator::m_PerCurrencyDelay>("m_PerCurrencyDelay");
    b.Field<&RewardAnimator::m_CurrencyUpdateDelay>("m_CurrencyUpdateDelay");
}

using Data::Local::PlayerData;
using engine::vec3;

namespace {
std::int64_t InGameCoin() {
    const PlayerData* player = PlayerData::Instance();
    return player ? player->GetInGameCoin() : 0;
}
// Adds a full turn to a negative angle, so -90 becomes 270 and lies in the same 0 to 360 range as
// the random end angle in Scatter.
float ZAngle(const engine::Transform& t) {
    const float z = t.GetEulerAngles().z;
    return z < 0 ? z + 360.f : z;
}
}  // namespace

std::string RewardAnimator::CounterText(std::int64_t amount) const {
    return "$" + (m_PrettyValue ? Core::Data::PrettyValue::GetPrettyValue(amount) : std::to_string(amount));
}

void RewardAnimator::OnEnable() {
    // Blank until the counter's first step, which comes only after m_CurrencyUpdateDelay.
    if (engine::Text* text = m_CurrencyAmountText.Get()) text->SetText("");
    StartRoutine(CounterRoutine());
}

void RewardAnimator::OnDisable() {
    // The routines have ended with the object; the coins go back and a new burst may start.
    ReturnCoins();
    // Left true, this would make StartAnim refuse every later burst. The interrupted burst does
    // not call its onComplete.
    m_Animating = false;
}

void RewardAnimator::Update() {
    if (!Managers::GameManager::GetParameters().m_IsDebug || !engine::Input::GetKeyDown(engine::Key::A)) return;
    if (PlayerData* player = PlayerData::Instance()) player->IncreaseInGameCoin(250, "test", false, nullptr);
    // A key press during a burst still adds the coins, but StartAnim then refuses a second burst.
    StartAnim({}, {});
}

engine::Routine RewardAnimator::CounterRoutine() {
    co_await engine::Wait::Seconds(m_CurrencyUpdateDelay);
    float t = 0;
    // Runs past 1 while the share is clamped to 1, so the full amount is followed a little longer:
    // at speed 1, for about a tenth of a second.
    while (t < 1.1f) {
        // The amount is read again each frame, so coins gained meanwhile are counted in. At t =
        // 0.5, 250 coins show as 125. A float product would lose single coins above 16,777,216.
        const long double v = std::clamp(t, 0.f, 1.f) * static_cast<long double>(InGameCoin());
        if (engine::Text* text = m_CurrencyAmountText.Get()) text->SetText(CounterText(static_cast<std::int64_t>(v)));
        // A speed of 0 or less, or NaN, would never bring t to its end; leaving the loop goes
        // straight to the full amount.
        if (!(m_CurrencyUpdateSpeed > 0)) break;
        t += engine::Time::DeltaTime() * m_CurrencyUpdateSpeed;
        co_await engine::Wait::NextFrame();
    }
    // Written from the integer itself, so the last text carries no rounding from the share.
    if (engine::Text* text = m_CurrencyAmountText.Get()) text->SetText(CounterText(InGameCoin()));
}

bool RewardAnimator::StartAnim(std::function<void()> onStart, std::function<void()> onComplete) {
    if (m_Animating) return false;
    // Set before the routine starts, because a burst that finishes at once clears it again inside
    // StartRoutine.
    m_Animating = true;
    const engine::RoutineHandle burst = StartRoutine(Burst(onStart, onComplete));
    // A burst that ran to its end inside StartRoutine has cleared m_Animating and made both calls
    // itself; the second test keeps them from being made twice.
    if (!burst.IsRunning() && m_Animating) {
        // Inactive (no frames to animate in), or done at once: the caller still hears both.
        m_Animating = false;
        if (onStart) onStart();
        if (onComplete) onComplete();
    }
    return true;
}

// The callbacks are taken by value because the routine outlives the StartAnim call across its
// waits; references would dangle.
engine::Routine RewardAnimator::Burst(std::function<void()> onStart, std::function<void()> onComplete) {
    if (m_BeforeSpawnDelay > 0) co_await engine::Wait::Seconds(m_BeforeSpawnDelay);
    engine::FeedbackObjectPool* pool = m_Pool.Get();
    // No pool, or a size of 0 or less, gives a burst without coins that still calls onStart and
    // onComplete.
    const int n = pool ? std::max(0, pool->m_PoolSize) : 0;
    const engine::GameObject* spawn = m_SpawnPoint.Get();
    std::vector<engine::RoutineHandle> flights;
    bool started = false;
    for (int i = 0; i < n; ++i) {
        engine::GameObject* coin = pool ? pool->GetPooledGameObject() : nullptr;
        if (!coin) continue;  // the pool is short of a coin: the burst goes on without it
        if (spawn) {
            coin->GetTransform().SetPosition(spawn->GetTransform().GetPosition());
            coin->GetTransform().SetRotation(spawn->GetTransform().GetRotation());
        }
        // Recorded so that ReturnCoins can switch the coin off both at the end of the burst and
        // when the object is disabled midway.
        m_Burst.emplace_back(coin);
        coin->SetActive(true);
        // With a delay of 0.05, the coins at i = 0, 1 and 2 set off after 0, 0.05 and 0.1 seconds.
        // A coin the pool could not give still uses up its slot.
        flights.push_back(StartRoutine(CoinRoutine(coin, m_PerCurrencyDelay * static_cast<float>(i))));
        if (!started) {
            started = true;
            if (onStart) onStart();
        }
    }
    if (!started && onStart) onStart();
    // Every coin moves at the same speeds, so waiting for each (the last above all) waits out
    // the whole burst, also when a coin was lost on the way.
    for (const engine::RoutineHandle& flight : flights) co_await flight;
    ReturnCoins();
    // Cleared before onComplete, so that the callback can start the next burst.
    m_Animating = false;
    if (onComplete) onComplete();
}

void RewardAnimator::ReturnCoins() {
    for (const engine::Ref<engine::GameObject>& coin : m_Burst)
        if (engine::GameObject* go = coin.Get()) go->SetActive(false);
    m_Burst.clear();
}

// Flight begins wherever Scatter left the coin, also when Scatter ended early for want of a spawn
// point.
engine::Routine RewardAnimator::CoinRoutine(engine::Ref<engine::GameObject> coin, float delay) {
    co_await Scatter(coin, delay);
    co_await Flight(coin);
}

engine::Routine RewardAnimator::Scatter(engine::Ref<engine::GameObject> coin, float delay) {
    if (delay > 0) co_await engine::Wait::Seconds(delay);
    const engine::GameObject* spawn = m_SpawnPoint.Get();
    // Tested after the delay, since the coin may have been destroyed during the wait.
    if (!coin || !spawn) co_return;
    if (engine::FeedbackPlayer* feedback = m_SpawnFeedbacks.Get()) feedback->Play();
    // A point in the unit disc, scaled by the radius in the spawn point's units.
    float angle = engine::Random::Range(0.f, 6.2831853f), r = std::sqrt(engine::Random::Range(0.f, 1.f));
    // A radius of 50 under a spawn point scaled by 2 spreads the coins over 100 world units.
    const float radius = m_SpawnRadius * spawn->GetTransform().GetLossyScale().x;
    const vec3 start = spawn->GetTransform().GetPosition();
    // The square root in r spreads the points evenly over the disc. A quarter of them fall within
    // half the radius, which holds a quarter of the area; without the root it would be half of
    // them, crowding the middle.
    const vec3 target = start + vec3(std::cos(angle) * r * radius, std::sin(angle) * r * radius, 0);
    const float zEnd = static_cast<float>(engine::Random::Range(0, 360));
    const float zStart = ZAngle(coin->GetTransform());
    // A speed that is not positive would keep t at 0 or below for good, so the coin goes to its
    // scatter point at once.
    if (!(m_MoveRadiusSpeed > 0)) {
        coin->GetTransform().SetPosition(target);
        co_return;
    }
    float t = 0;
    while (t < 1) {
        // Looked up again after each wait, because the object can disappear between frames.
        engine::GameObject* go = coin.Get();
        if (!go) co_return;
        const float c = std::clamp(t, 0.f, 1.f);
        go->GetTransform().SetPosition(start + (target - start) * c);
        go->GetTransform().SetLocalEulerAngles(vec3(0, 0, zStart + (zEnd - zStart) * c));
        t += engine::Time::DeltaTime() * m_MoveRadiusSpeed;
        co_await engine::Wait::NextFrame();
    }
}

engine::Routine RewardAnimator::Flight(engine::Ref<engine::GameObject> coin) {
    const engine::GameObject* target = m_TargetPoint.Get();
    if (!coin || !target) co_return;
    const float zEnd = ZAngle(target->GetTransform());
    // The start is fixed once, while the target's position is read every frame, so the coin still
    // arrives when the target moves during the flight.
    const vec3 start = coin->GetTransform().GetPosition();
    const float zStart = ZAngle(coin->GetTransform());
    float t = 0;
    // A speed of 0 or less skips the loop, and the coin lands at once through the lines below.
    while (t < 1 && m_MoveTargetSpeed > 0) {
        engine::GameObject* go = coin.Get();
        const engine::GameObject* to = m_TargetPoint.Get();
        if (!go || !to) co_return;
        const float c = std::clamp(t, 0.f, 1.f);
        go->GetTransform().SetPosition(start + (to->GetTransform().GetPosition() - start) * c);
        go->GetTransform().SetLocalEulerAngles(vec3(0, 0, zStart + (zEnd - zStart) * c));
        const float scale = m_ScaleCurve.IsEmpty() ? 1.f : m_ScaleCurve.Evaluate(t);
        go->GetTransform().SetLocalScale(vec3(scale));
        t += engine::Time::DeltaTime() * m_MoveTargetSpeed;
        co_await engine::Wait::NextFrame();
    }
    // The last step drawn in the loop has t below 1, so this puts the coin exactly on the target.
    if (engine::GameObject* go = coin.Get(); go && m_TargetPoint) go->GetTransform().SetPosition(m_TargetPoint->GetTransform().GetPosition());
    // Plays for each coin that gets here, not once for the whole burst.
    if (engine::FeedbackPlayer* feedback = m_ReachTargetFeedback.Get()) feedback->Play();
}

}  // namespace Vorlek::Plugins::RewardAnimator
