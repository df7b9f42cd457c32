#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "core/Callback.h"
#include "core/Managers/EventPayload.h"
#include "economy/IncrementalValue.h"
#include "engine/core/ClassInfo.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/Transform.h"

namespace engine {
class FeedbackPlayer;
}
class StickmanController;

namespace Vorlek::Game {

class BaseShooter;

/// The runner's gun (a component on the runner). It holds the army's shooting values, keeps
/// them in step with the bought upgrades, picks the weapon from an ordered list by the muscle
/// value (evolution, both ways), fires the current weapon when the weapon's animation asks for
/// a shot (AnimTrigger), and places the range wall that takes back bullets that fly too far.
///
/// Who changes what: gates call the ShootData operations (through
/// LevelManager's runner's m_RunnerShooterController.m_ShootData); the upgrades overwrite
/// damage, fire rate, range and muscle at "LevelSetupEnd" and after every purchase; the runner
/// shows the gun while it shoots and hides it in the clash.
class RunnerShooterController : public engine::Behaviour {
    RS_CLASS(RunnerShooterController, engine::Behaviour)
public:
    /// The army's shooting values. Decreases are clamped (a value already above the upper bound
    /// comes down to it), increases have no upper limit; the spread stays within 1..3.
    struct ShootData {
        RS_RECORD(ShootData)
    public:
        float m_Damage = 1;     // the gun's shown damage; what a hit takes is the target's affair
        float m_FireRate = 1;   // the weapon animation's "FireRate": volleys per cycle speed
        float m_Range = 10;     // the range wall's distance ahead of the gun
        float m_Muscle = 1;     // picks the weapon and drives the arm's bulk
        std::int32_t m_Spread = 1;  // bullets per volley and the spread pattern used (1..3)

        void IncreaseDamage(float v) { m_Damage += v; }
        void DecreaseDamage(float v);
        void SetDamage(float v) { m_Damage = v; }
        void IncreaseFireRate(float v) { m_FireRate += v; }
        void DecreaseFireRate(float v);
        void SetFireRate(float v) { m_FireRate = v; }
        void IncreaseRange(float v) { m_Range += v; }
        void DecreaseRange(float v);
        void SetRange(float v) { m_Range = v; }
        void IncreaseMuscle(float v) { m_Muscle += v; }
        void DecreaseMuscle(float v);
        void SetMuscle(float v) { m_Muscle = v; }
        void IncreaseSpread(int v) { SetSpread(m_Spread + v); }
        void DecreaseSpread(int v) { SetSpread(m_Spread - v); }
        void SetSpread(int v);
    };

    /// One weapon step: the muscle value from which the weapon is used, and the weapon.
    struct EvolveData {
        RS_RECORD(EvolveData)
    public:
        float m_TriggerMuscleValue = 1;
        engine::Ref<BaseShooter> m_Shooter;
    };

    bool m_EvolveActive = true;  // false: the first weapon for the whole level
    std::vector<EvolveData> m_EvolveDataList;  // ascending trigger values
    engine::Ref<engine::Transform> m_Container;        // the gun's visual container; active = shown
    engine::Ref<engine::Transform> m_WeaponContainer;  // parent of every weapon
    engine::Ref<engine::Transform> m_RangeWall;        // its local z is the range
    engine::Ref<engine::FeedbackPlayer> m_ShowFeedbacks;  // expected to bring the container in
    engine::Ref<engine::FeedbackPlayer> m_HideFeedbacks;  // expected to take it away
    engine::Ref<engine::FeedbackPlayer> m_ShootFeedbacks;
    engine::Ref<engine::FeedbackPlayer> m_ChangeWeaponFeedbacks;
    bool m_AllowShoot = true;
    ShootData m_ShootData;
    // Run time: the weapon in use and the one after it, as positions in m_EvolveDataList (the
    // record handed to the last weapon change, and the entry after the current shooter's).
    int currentShooterIndex = 0;
    int nextShooterIndex = 0;

    void OnEnable() override;
    void OnDisable() override;
    /// The first frame: Setup().
    void Start() override { Setup(); }
    /// CheckEvolve, the range wall, and in debug mode the D key's extra fire rate.
    void Update() override;

    /// With evolution off, the first weapon of the list; with it on the first CheckEvolve picks.
    void Setup();
    /// When the container is not active: shooting allowed and the show feedback played.
    void Show();
    /// When the container is active: shooting stopped (it stays stopped until Show: no weapon
    /// change or push-back turns it on while the gun is put away) and the hide feedback played.
    void Hide();
    bool IsShown() const;
    /// Shooting allowed again after a pause (a weapon change, a push-back), unless the gun has
    /// been put away meanwhile.
    void ResumeShooting();
    /// Fires the current weapon once while the game is playing and shooting is allowed.
    void Shoot();
    /// Damage, fire rate, range and muscle from the upgrades' current values (spread stays).
    void UpdateShotData();
    /// With evolution on: the last weapon whose trigger the muscle reaches; a change when it is
    /// another record than the current one.
    void CheckEvolve();
    const EvolveData* GetCurrentEvolveData() const { return Entry(currentShooterIndex); }
    const EvolveData* GetNextEvolveData() const { return Entry(nextShooterIndex); }
    BaseShooter* GetCurrentShooter() const;
    BaseShooter* GetNextShooter() const;
    /// The record handed to the last weapon change (none before the first one).
    const EvolveData* GetChosenEvolveData() const { return Entry(m_CurrentEvolveData); }

    /// Switches to the weapon of entry `entry` (silent while the level is set up), raises
    /// "OnChangeWeapon", grows the arm, and allows shooting again after 0.4 seconds.
    engine::Routine IE_ChangeWeapon(int entry);
    /// Eases the current arm's bulk to the muscle value over 0.5 seconds.
    engine::Routine IE_MusculArm();
    /// The arm's bulk (blend-shape weight 0..100) for a muscle value, by the "Muscle" upgrade
    /// table: 0 at its first row's value, 100 at the row 70 before its end (or beyond). A table
    /// of 70 rows or fewer measures against its first row; a table without spread gives full bulk.
    static float MuscleWeight(float muscle, const std::vector<IncrementalIdle::IncrementalValue>& table);

private:
    const EvolveData* Entry(int index) const;
    void OnLevelSetupEnd(const Managers::EventPayload* payload);
    void ChangeWeapon(int entry);

    int m_CurrentEvolveData = -1;  // run time: the chosen record
    int m_NextEvolveData = -1;
    bool m_Hidden = false;         // run time: put away by Hide(), until Show()
    Core::Callback<const std::string&, const IncrementalIdle::IncrementalValue&>::ListenerId m_UpgradeListener = 0;
};

/// The call an animation makes at its firing frame ("Shoot", an animation event): it fires the
/// gun it belongs to, or makes the stickman it belongs to attack (with the screen shake of the
/// stickman's level). Both are looked up among the component's parents when it starts, and only
/// the nearer is kept: a soldier standing in the army below the runner's gun attacks, it does
/// not fire the gun.
class AnimTrigger : public engine::Behaviour {
    RS_CLASS(AnimTrigger, engine::Behaviour)
public:
    engine::Ref<RunnerShooterController> runnerShooterController;
    engine::Ref<::StickmanController> stickmanController;

    void Start() override;
    void Shoot();
};

/// Testers' buttons for the shooting values: each applies the ShootData operation of its name
/// to the level runner's gun. Its container shows only in debug mode.
class Debugger : public engine::Behaviour {
    RS_CLASS(Debugger, engine::Behaviour)
public:
    engine::Ref<engine::GameObject> m_Container;

    void Update() override;
    void IncreaseDamage(float v);
    void DecreaseDamage(float v);
    void IncreaseFireRate(float v);
    void DecreaseFireRate(float v);
    void IncreaseRange(float v);
    void DecreaseRange(float v);
    void IncreaseSpread(int v);
    void DecreaseSpread(int v);

private:
    static RunnerShooterController::ShootData* Data();
};

}  // namespace Vorlek::Game
