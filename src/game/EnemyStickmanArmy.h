#pragma once
#include <vector>

#include "core/Utilities/SingletonComponent.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

class EnemyStickmanContoller;

/// The living enemies of the level (one per level): filled once on its first frame with every
/// object tagged "EnemyStickman" that carries an enemy, in the order the scene lists them.
/// Enemies leave it when they die or are left behind.
class EnemyStickmanArmy : public Vorlek::Core::Utilities::SingletonComponent<EnemyStickmanArmy> {
    RS_CLASS(EnemyStickmanArmy, engine::Behaviour)
public:
    std::vector<engine::Ref<EnemyStickmanContoller>> m_EnemyStickmanControllerList;

    void Start() override;
    /// The listed living enemy nearest to `position` and closer than `range`; on equal distances
    /// the one listed first; null when none is in range.
    EnemyStickmanContoller* GetClosestEnemy(const engine::vec3& position, float range) const;
    void RemoveEnemyStickman(EnemyStickmanContoller* enemy);
    /// Living enemies still listed.
    int Count() const;
};
