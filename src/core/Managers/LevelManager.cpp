/*
 * Lists the virtual cameras once, in Start, and later raises a chosen one above the rest through a
 * delayed call. Cameras created after Start are not in the list.
 */
#include "core/Managers/LevelManager.h"

#include "core/Utilities/Utilities.h"
#include "engine/core/Objects.h"
#include "engine/core/Register.h"
#include "engine/render/Light.h"
#include "engine/rig/VirtualCamera.h"
#include "runner/Runner.h"

namespace Vorlek::Managers {

RS_REGISTER(LevelManager, "LevelManager") {
    b.Field<&LevelManager::m_Light_1>("m_Light_1");
    b.Field<&LevelManager::m_VerticalFog>("m_VerticalFog");
    b.Field<&LevelManager::m_Runner>("m_Runner");
    b.Field<&LevelManager::m_PoolObjectsContainer>("m_PoolObjectsContainer");
}

void LevelManager::Start() {
    m_VCamList.clear();
    for (engine::VirtualCamera* camera : engine::FindObjectsOfType<engine::VirtualCamera>()) m_VCamList.emplace_back(camera);
}

void LevelManager::SelectCamera(engine::VirtualCamera* virtualCamera, float delay) {
    // Held as a reference across the delay: if the camera is gone by then, chosen tests false and
    // the listed cameras all get 0.
    engine::Ref<engine::VirtualCamera> chosen(virtualCamera);
    Core::Utilities::Utilities::DelayedCall(
        delay,
        [this, chosen] {
            for (const engine::Ref<engine::VirtualCamera>& camera : m_VCamList)
                if (camera) camera->SetPriority(chosen && camera == chosen ? 1 : 0);
        },
        this);
}

}  // namespace Vorlek::Managers
