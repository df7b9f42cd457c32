#pragma once
#include "engine/core/Component.h"
#include "engine/core/NumberText.h"
#include "engine/core/Ref.h"

namespace engine {
class FeedbackPlayer;
class Image;
class Text;
}  // namespace engine

namespace Vorlek::Game {

class RunnerShooterController;

/// The game screen's weapon bar: the current and the next weapon (icon and trigger value in
/// "lbs") with the muscle's progress from one to the other. Right after a weapon change in play
/// the bar runs up to full for half a second, then falls back to the new progress. It follows
/// the gun of the level being played (LevelManager's runner).
class WeaponSlider : public engine::Behaviour {
    RS_CLASS(WeaponSlider, engine::Behaviour)
public:
    float m_LerpSpeed = 5;
    engine::Ref<engine::Image> m_CurrentImage;
    engine::Ref<engine::Text> m_CurrentText;
    engine::Ref<engine::Image> m_NextImage;
    engine::Ref<engine::Text> m_NextText;
    engine::Ref<engine::Image> m_Slider;  // filled, 0..1
    engine::Ref<engine::FeedbackPlayer> m_EvolveFeedbacks;
    bool isEvolving = false;  // run time: for 0.5 s after a weapon change

    void Start() override;
    void Update() override;

private:
    static RunnerShooterController* Gun();
    engine::Ref<RunnerShooterController> m_Gun;  // the gun the last look was at
    const void* _lastCurrentEvolveData = nullptr;  // its current weapon record at the last look
    engine::NumberText m_CurrentPounds, m_NextPounds;
};

/// Three numbers of the gun for testers: damage, fire rate and range, one decimal each. The gun
/// is the editor's reference, else the level runner's.
class ShootInfo : public engine::Behaviour {
    RS_CLASS(ShootInfo, engine::Behaviour)
public:
    engine::Ref<RunnerShooterController> m_RunnerShooterController;
    engine::Ref<engine::Text> m_DamageText;
    engine::Ref<engine::Text> m_FireRateText;
    engine::Ref<engine::Text> m_RangeText;

    void Update() override;

private:
    engine::NumberText m_Damage, m_FireRate, m_Range;
};

}  // namespace Vorlek::Game
