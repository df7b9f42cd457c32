/*
 * Turns the object each frame so that its forward axis points away from the main camera, along the
 * line from the camera to it.
 */
#include "ending/LookCamera.h"

#include "engine/core/Register.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"

namespace Vorlek::Game {

RS_REGISTER(LookCamera, "LookCamera") {}

void LookCamera::Update() {
    const engine::Camera* camera = engine::Camera::GetMain();
    if (!camera) return;
    engine::Transform& t = GetTransform();
    const engine::vec3 away = t.GetPosition() - camera->GetTransform().GetPosition();
    // The length is squared, so the limit is a millionth of a unit.
    if (glm::dot(away, away) < 1e-12f) return;  // at the camera itself there is no direction
    t.SetRotation(engine::LookRotation(away, engine::axis::Up));
}

}  // namespace Vorlek::Game
