#pragma once
#include <vector>

#include "core/Utilities/SingletonComponent.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/Transform.h"

namespace engine {
class TargetGroup;
}
namespace Vorlek::Game {
class WeaponPointPositioner;
}
class MinionController;
class StickmanController;

/// The player's army as a whole (one per level): its formation slots, its members and minions,
/// the camera target group that the clash and finish cameras follow, and the platform it
/// stands on. When it has neither members nor minions left it ends the level: completed at the
/// finish, failed in the clash.
class FriendStickmanArmy : public Vorlek::Core::Utilities::SingletonComponent<FriendStickmanArmy> {
    RS_CLASS(FriendStickmanArmy, engine::Behaviour)
public:
    std::vector<engine::Ref<Vorlek::Game::WeaponPointPositioner>> m_WeaponPoints;
    std::vector<engine::Ref<StickmanController>> m_AllyStickmanList;  // run time: members, in order of joining
    engine::Ref<engine::TargetGroup> m_CameraTargetGroup;
    float m_NarrowingRate = 0.8f;
    std::vector<engine::Ref<MinionController>> m_MinionList;  // run time
    std::vector<engine::Ref<Vorlek::Game::WeaponPointPositioner>> m_MinionPositionPoints;
    engine::Ref<engine::Transform> m_Platform;  // detached from its parent when the clash begins

    /// Stickmen placed in the army when the level was authored are members from the start.
    void Start() override;
    /// Enables or disables every formation and minion slot (disabled slots neither move nor aim).
    void ActivateAllWeaponPositioners(bool on);
    /// Every member's animator gets the trigger "ShootWalking" when on, "Idle" when off.
    void ActivateShootOfStickmans(bool on);
    /// Closes the formation in for the run over the finish (0.2 seconds of narrowing).
    void Narrow();
    bool CheckForMinion() const { return !m_MinionList.empty(); }
    /// With neither members nor minions: the level completes when the runner is at the finish,
    /// fails when it is in the clash, and goes on while it shoots along the track.
    void CheckForStickman();

private:
    engine::Routine NarrowRoutine();
    bool HasMembers() const;
};
