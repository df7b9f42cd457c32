#pragma once
// The in-play screen ("PlayStart" .. "PlayEnd"): the level's coin bar, the weapon slider, the
// money particles and the red vignette flash, plus test buttons in debug mode.
//
// What gameplay calls (all on GameScreen::Instance(), which is null before the UI scene loads):
//   CreateMoneyIncome(value, from)   money collected: value x the "Income" upgrade, credited at
//                                    once (so unloading the level can never drop it), with a
//                                    coin burst from `from` (a track object or a UI rect)
//   VignetteEffect(time)             one red edge flash, 0.5 x time in and time out; a call while
//                                    one runs is ignored
//   ShowWeaponSlider(on)             the weapon bar of the shooting state
//   GetWeaponSlider()                its object (the gun's WeaponSlider component goes on it)
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "ui/Screen.h"

namespace engine {
class GameObject;
class Image;
class Transform;
class UIParticleEmitter;
}  // namespace engine

namespace Vorlek::UI {

class GameScreen : public Core::UI::Screen<GameScreen> {
    RS_CLASS(GameScreen, Core::UI::ScreenBase)
public:
    GameScreen() { SetShowHideEvents(Managers::GameEvents::PlayStart, Managers::GameEvents::PlayEnd); }

    engine::Ref<engine::UIParticleEmitter> m_MoneyParticle;
    engine::Ref<engine::GameObject> m_WeaponSlider;
    engine::Ref<engine::Image> m_Vignette;
    /// The test buttons' root: shown in debug mode only.
    engine::Ref<engine::GameObject> m_TestButtons;

    void OnEnable() override;
    void OnDisable() override;
    void Show() override;
    void Hide() override;

    /// Money income with a coin burst; returns the coins credited.
    int CreateMoneyIncome(float moneyValue, engine::Transform* constraint);
    /// One vignette pulse of 1.5 x `time` seconds in all.
    void VignetteEffect(float time);
    bool IsVignettePlaying() const { return m_VignetteRoutine.IsRunning(); }
    void ShowWeaponSlider(bool shown);
    engine::GameObject* GetWeaponSlider() const { return m_WeaponSlider.Get(); }

    // Test buttons (debug mode only).
    void OnClickIncreaseCoin();
    void OnClickDecreaseCoin();
    void OnClickCompleteLevel();
    void OnClickFailLevel();
    void OnClickFinishLevel();

    /// The coins an income of `moneyValue` at an income multiplier gives: rounded to the nearest,
    /// halves to even, kept within 32 bits.
    static int IncomeCoins(float moneyValue, float income);

private:
    void OnCollectMoney(const Managers::EventPayload* payload);
    void ResetVignette(bool active);
    engine::Routine Vignette(float time);
    static bool IsDebug();
    engine::RoutineHandle m_VignetteRoutine;
};

}  // namespace Vorlek::UI
