/*
 * Copies the main camera's world rotation onto the object in LateUpdate; without a camera the
 * rotation stays unchanged.
 */
#include "engine/render/Billboard.h"

#include "engine/core/Register.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"

namespace engine {

RS_REGISTER(Billboard, "Billboard") {}

void Billboard::LateUpdate() {
    if (const Camera* camera = Camera::GetMain()) GetTransform().SetRotation(camera->GetTransform().GetRotation());
}

}  // namespace engine
