/*
 * Drives the weapon bar and a small stats readout by polling the level's gun each frame rather
 * than by listening for events. The bar compares the gun's current evolve record with the one it
 * remembers; a different record counts as a weapon change and opens a half-second window in which
 * the fill heads for full. Both components only read the gun, and a frame in which no gun is found
 * leaves the display as it was.
 */
#include "game/WeaponSlider.h"

#include <algorithm>

#include "core/Managers/LevelManager.h"
#include "core/Utilities/Utilities.h"
#include "engine/core/Register.h"
#include "engine/core/Time.h"
#include "engine/feedback/FeedbackPlayer.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/BaseShooter.h"
#include "game/PlayState.h"
#include "game/RunnerShooterController.h"
#include "runner/Runner.h"

namespace Vorlek::Game {

RS_REGISTER(WeaponSlider, "WeaponSlider") {
    b.Field<&WeaponSlider::m_LerpSpeed>("m_LerpSpeed");
    b.Field<&WeaponSlider::m_CurrentImage>("m_CurrentImage");
    b.Field<&WeaponSlider::m_CurrentText>("m_CurrentText");
    b.Field<&WeaponSlider::m_NextImage>("m_NextImage");
    b.Field<&WeaponSlider::m_NextText>("m_NextText");
    b.Field<&WeaponSlider::m_Slider>("m_Slider");
    b.Field<&WeaponSlider::m_EvolveFeedbacks>("m_EvolveFeedbacks");
}

RS_REGISTER(ShootInfo, "ShootInfo") {
    b.Field<&ShootInfo::m_RunnerShooterController>("m_RunnerShooterController");
    b.Field<&ShootInfo::m_DamageText>("m_DamageText");
    b.Field<&ShootInfo::m_FireRateText>("m_FireRateText");
    b.Field<&ShootInfo::m_RangeText>("m_RangeText");
}

using Managers::GameManager;

namespace {

RunnerShooterController* LevelGun() {
    const Managers::LevelManager* level = Managers::LevelManager::Instance();
    const RunnerGenerator::Runner* runner = level ? level->m_Runner.Get() : nullptr;
    return runner ? runner->m_RunnerShooterController.Get() : nullptr;
}

// Either target may be unset and is then skipped. A weapon without a shooter or an icon leaves the
// earlier sprite standing instead of blanking the image.
void ShowWeapon(engine::Image* image, engine::Text* text, engine::NumberText& pounds, const RunnerShooterController::EvolveData& weapon) {
    const BaseShooter* shooter = weapon.m_Shooter.Get();
    if (image && shooter && !shooter->m_Icon.empty()) image->SetSprite(shooter->m_Icon);
    if (text) text->SetText(pounds.Get(weapon.m_TriggerMuscleValue, {}, " lbs"));
}

}  // namespace

RunnerShooterController* WeaponSlider::Gun() { return LevelGun(); }

void WeaponSlider::Start() {
    RunnerShooterController* gun = Gun();
    m_Gun = gun;
    // The weapon in hand at the start is the baseline, so the first Update does not take it for a
    // change. Without a gun it stays null and Update fills it in later.
    _lastCurrentEvolveData = gun ? gun->GetCurrentEvolveData() : nullptr;
}

void WeaponSlider::Update() {
    RunnerShooterController* gun = Gun();
    if (!gun) return;
    const RunnerShooterController::EvolveData* current = gun->GetCurrentEvolveData();
    const RunnerShooterController::EvolveData* next = gun->GetNextEvolveData();
    if (!current || !next) return;
    if (gun != m_Gun.Get()) {
        // Another level's gun (the bar lives in the UI scene for the whole run): its weapon is
        // where it starts, not a change.
        m_Gun = gun;
        _lastCurrentEvolveData = current;
    }
    // Records are compared by address, not by content. While one change is still being shown a
    // further one is not taken in; the remembered record stays old, so the difference is noticed
    // once isEvolving has dropped.
    if (!isEvolving && _lastCurrentEvolveData && current != _lastCurrentEvolveData) {
        _lastCurrentEvolveData = current;
        isEvolving = true;
        // The delayed call holds a Ref and tests it, so it does nothing if the bar no longer
        // exists when the half second is over.
        engine::Ref<WeaponSlider> self(this);
        Core::Utilities::Utilities::DelayedCall(0.5f, [self] {
            if (self) self->isEvolving = false;
        }, this);
        // Only the feedback depends on the state of the game. The record and the flag are already
        // updated, so a change in another state is used up without being played later.
        if (IsPlaying() || IsGameState(GameManager::State::WaitingTapToPlay))
            if (engine::FeedbackPlayer* fb = m_EvolveFeedbacks.Get()) fb->Play();
    }
    if (!_lastCurrentEvolveData) _lastCurrentEvolveData = current;
    ShowWeapon(m_CurrentImage.Get(), m_CurrentText.Get(), m_CurrentPounds, *current);
    ShowWeapon(m_NextImage.Get(), m_NextText.Get(), m_NextPounds, *next);

    engine::Image* bar = m_Slider.Get();
    if (!bar) return;
    const float a = current->m_TriggerMuscleValue, b = next->m_TriggerMuscleValue;
    if (a == b) {  // the last weapon: nothing further to grow towards
        bar->SetFillAmount(1);
        return;
    }
    // The target is the muscle's share of the way from a to b: with a = 10, b = 20 and a muscle of
    // 14 it is 0.4. During a change in play m is b, which makes the target 1.
    const float m = isEvolving && IsPlaying() ? b : gun->m_ShootData.m_Muscle;
    const float f = bar->GetFillAmount();
    // Moves the fill a part of the remaining way. From 0.2 towards 0.4, with a frame of 0.02 s and
    // a speed of 5, the part is 0.1 and the fill becomes 0.22. Clamping the part to 1 stops a long
    // frame from overshooting.
    const float eased = f + ((m - a) / (b - a) - f) * std::clamp(engine::Time::DeltaTime() * m_LerpSpeed, 0.f, 1.f);
    bar->SetFillAmount(std::clamp(eased, 0.f, 1.f));
}

void ShootInfo::Update() {
    const RunnerShooterController* gun = m_RunnerShooterController ? m_RunnerShooterController.Get() : LevelGun();
    if (!gun) return;
    const RunnerShooterController::ShootData& data = gun->m_ShootData;
    if (engine::Text* t = m_DamageText.Get()) t->SetText(m_Damage.Get(data.m_Damage, "0.0"));
    if (engine::Text* t = m_FireRateText.Get()) t->SetText(m_FireRate.Get(data.m_FireRate, "0.0"));
    if (engine::Text* t = m_RangeText.Get()) t->SetText(m_Range.Get(data.m_Range, "0.0"));
}

}  // namespace Vorlek::Game
