#pragma once
#include <vector>

#include "core/Utilities/SingletonComponent.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/Transform.h"
#include "engine/serialize/TemplateRef.h"

namespace engine {
class GameObject;
class TargetGroup;
}  // namespace engine
namespace Vorlek::Game {
class WeaponPointPositioner;
}
class MinionController;
class StickmanController;

/// The player's army as a whole (one per level): its formation slots for stickmen by level and
/// for minions, its members and minions, the camera target group that the clash and finish
/// cameras follow, and the platform it stands on. Stickmen ask it for a free slot when they join
/// and hand their slot back when they leave. When it has neither members nor minions left it
/// ends the level: completed at the finish, failed in the clash.
class FriendStickmanArmy : public Vorlek::Core::Utilities::SingletonComponent<FriendStickmanArmy> {
    RS_CLASS(FriendStickmanArmy, engine::Behaviour)
public:
    using Slot = engine::Ref<Vorlek::Game::WeaponPointPositioner>;

    std::vector<Slot> m_WeaponPoints;  // every slot of the formation
    std::vector<Slot> m_Lv1_Positioners, m_Lv2_Positioners, m_Lv3_Positioners, m_Lv4_Positioners;  // preferred by level
    std::vector<engine::Ref<StickmanController>> m_AllyStickmanList;  // run time: members, in order of joining
    engine::Ref<engine::TargetGroup> m_CameraTargetGroup;
    float m_NarrowingRate = 0.8f;
    std::vector<engine::Ref<MinionController>> m_MinionList;  // run time
    std::vector<Slot> m_MinionPositionPoints;
    engine::Ref<engine::Transform> m_Platform;  // left in the enemy area while the clash lasts
    /// The stickman a card soldier becomes when it reaches the army (a level-1 soldier).
    engine::TemplateRef m_SoldierStickman;

    /// Stickmen placed in the army when the level was authored are members from the start (in
    /// the slot they stand in, when they stand in one).
    void Start() override;

    /// A free slot for a stickman of `level`: the first free one of that level's list (levels
    /// 1 to 4 exactly), else the first free one of the whole formation; null when it is full.
    Vorlek::Game::WeaponPointPositioner* GetEmptyWeaponPositioner(float level) const;
    /// The first free minion slot; null (and the error "No empty minion positioner") when none.
    Vorlek::Game::WeaponPointPositioner* GetEmptyMinionPosition() const;
    /// Enables or disables every formation and minion slot (disabled slots neither move nor aim).
    void ActivateAllWeaponPositioners(bool on);
    /// Every member's animator gets the trigger "ShootWalking" when on, "Idle" when off; every
    /// minion's the bool "Run" = on.
    void ActivateShootOfStickmans(bool on);
    /// Closes the formation in for the run over the finish: for 0.2 seconds the slots' offsets
    /// shrink by m_NarrowingRate and their boundaries grow by 2 for every 60th of a second, so
    /// the result does not depend on the frame rate.
    void Narrow();
    void SetPressureMultiplier(float multiplier);
    /// A member leaves: its slot is freed, it leaves the camera group and the list, and the
    /// others close up (RearrangePositions).
    void RemoveStickman(StickmanController* stickman);
    /// A member that is gone some other way (paid out) leaves the list and the camera group.
    void ForgetStickman(StickmanController& stickman);
    /// Every member takes the first free slot of its level again, in list order.
    void RearrangePositions();
    /// A minion is still alive.
    bool CheckForMinion() const;
    void RemoveMinion(MinionController* minion);
    /// With neither members nor minions: the level completes when the runner is at the finish,
    /// fails when it is in the clash, and goes on while it shoots along the track.
    void CheckForStickman();
    bool HasMembers() const;

    /// The clash begins: the platform stays where it is (it leaves the army).
    void LeavePlatform();
    /// The clash is over: the platform glides back under the army.
    void TakeBackPlatform();
    /// A card soldier that reached the army becomes a stickman walking into the formation; the
    /// soldier itself goes back to its pool (it is deactivated).
    void ReceiveSoldier(engine::GameObject& soldier);

private:
    engine::Routine NarrowRoutine();
    engine::Routine PlatformReturnRoutine();

    engine::Ref<engine::Transform> m_PlatformParent;  // run time: where the platform belongs
    engine::vec3 m_PlatformLocalPosition{0};
    engine::quat m_PlatformLocalRotation = engine::kIdentityRotation;
    engine::RoutineHandle m_PlatformRoutine;
};
