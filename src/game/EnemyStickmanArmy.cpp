/*
 * Keeps the list of living enemies that minions search for targets. Start fills it from the scene,
 * GetClosestEnemy and Count read it, and an enemy takes itself off through RemoveEnemyStickman
 * when it dies or is passed. Entries are weak to outside destruction, so readers test each one for
 * null and for the dead flag.
 */
#include "game/EnemyStickmanArmy.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Objects.h"
#include "engine/core/Register.h"
#include "engine/core/Transform.h"
#include "game/EnemyStickmanContoller.h"

RS_REGISTER(EnemyStickmanArmy, "EnemyStickmanArmy") {}

void EnemyStickmanArmy::Start() {
    for (EnemyStickmanContoller* enemy : engine::FindObjectsOfType<EnemyStickmanContoller>())
        if (enemy->GetGameObject().CompareTag("EnemyStickman")) m_EnemyStickmanControllerList.emplace_back(enemy);
}

EnemyStickmanContoller* EnemyStickmanArmy::GetClosestEnemy(const engine::vec3& position, float range) const {
    EnemyStickmanContoller* closest = nullptr;
    // Starting from the range lets one comparison serve both limits: with range 10, enemies at 12,
    // 7 and 9 leave best at 10, 7 and 7.
    float best = range;
    for (const engine::Ref<EnemyStickmanContoller>& ref : m_EnemyStickmanControllerList) {
        EnemyStickmanContoller* enemy = ref.Get();
        if (!enemy || enemy->m_IsDead) continue;
        const float d = glm::length(enemy->GetTransform().GetPosition() - position);
        if (d < best) {  // strictly nearer: on a tie the one listed first stays
            best = d;
            closest = enemy;
        }
    }
    return closest;
}

void EnemyStickmanArmy::RemoveEnemyStickman(EnemyStickmanContoller* enemy) {
    // Entries that have gone null are swept out in the same pass.
    std::erase_if(m_EnemyStickmanControllerList, [enemy](const engine::Ref<EnemyStickmanContoller>& e) { return !e || e.Get() == enemy; });
}

int EnemyStickmanArmy::Count() const {
    return static_cast<int>(std::count_if(m_EnemyStickmanControllerList.begin(), m_EnemyStickmanControllerList.end(),
                                          [](const engine::Ref<EnemyStickmanContoller>& e) { return e && !e->m_IsDead; }));
}
