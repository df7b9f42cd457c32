#pragma once
#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/ClassInfo.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "game/RunnerShooterController.h"

namespace engine {
class Animator;
class SkinnedMeshRenderer;
}  // namespace engine
namespace Vorlek::Managers {
class Pooler;
}

namespace Vorlek::Game {

/// One weapon of the runner's gun, on its own object under the gun's weapon container. Its
/// animation fires it (AnimTrigger -> the gun -> Shoot): each volley takes bullets from the
/// pool, one at each point of the spread pattern of the current spread value, and sends them
/// along the point's forward axis. Every frame it hands the fire rate to its animation as
/// "FireRate" (0 outside play or while the gun may not shoot), so the animation sets the pace.
class BaseShooter : public engine::Behaviour {
    RS_CLASS(BaseShooter, engine::Behaviour)
public:
    /// One spread pattern: the bullets' start points (position and direction).
    struct Spread {
        RS_RECORD(Spread)
    public:
        std::int32_t m_Spread = 1;  // a label; patterns are chosen by their place in the list
        std::vector<engine::Ref<engine::Transform>> m_Points;
    };

    float m_BulletSpeed = 1000;  // the force of one physics step on each new bullet
    std::int32_t m_BulletPoolIndex = 0;
    engine::Ref<Managers::Pooler> m_Pooler;
    engine::Ref<engine::Animator> m_WeaponAnimator;
    std::string m_Icon;  // the weapon's picture in the weapon bar (a sprite name)
    std::vector<Spread> m_Spreads;  // entry n - 1 for spread value n
    engine::Ref<engine::SkinnedMeshRenderer> m_MusculArm;  // blend shape 0 is the muscle
    engine::Ref<engine::GameObject> m_Bileklik;            // the arm's band, from the second level on
    engine::Ref<RunnerShooterController> runnerShooterController;  // run time: the gun it belongs to

    void OnEnable() override {}
    void OnDisable() override {}
    void Start() override { Setup(); }
    void Update() override { SyncAnimationSpeed(); }
    void OnValidate();
    void Awake() override { OnValidate(); }

    /// The gun among the weapon's parents.
    virtual void Setup();
    /// "FireRate" of the weapon's animation: the gun's fire rate while playing and allowed to
    /// shoot, else 0.
    virtual void SyncAnimationSpeed();
    /// One volley. A pattern with fewer points than the spread value (or no pattern for it)
    /// reports "Spread Point Not Found" once for each missing point and fires the others.
    virtual void Shoot(const RunnerShooterController::ShootData& shootData);

private:
    std::set<std::pair<int, int>> m_ReportedMissing;  // (spread, point) already reported
};

/// A weapon template's own type; it shoots as every weapon does.
class CustomShooter : public BaseShooter {
    RS_CLASS(CustomShooter, BaseShooter)
};

/// A weapon template's own type; it shoots as every weapon does.
class StoneShooter : public BaseShooter {
    RS_CLASS(StoneShooter, BaseShooter)
};

}  // namespace Vorlek::Game
