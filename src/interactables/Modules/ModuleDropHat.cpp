/*
 * Places a hat made from the template under the container, and later plays the drop feedback when
 * the callback that matches m_DropType arrives.
 */
#include "interactables/Modules/ModuleDropHat.h"

#include "engine/core/GameObject.h"
#include "engine/core/Register.h"
#include "engine/feedback/FeedbackPlayer.h"
#include "engine/serialize/ContentLoader.h"

namespace Vorlek::Game {

RS_REGISTER(ModuleDropHat, "ModuleDropHat") {
    b.Field<&ModuleDropHat::m_DropType>("m_DropType");
    b.Field<&ModuleDropHat::m_RefHatObject>("m_RefHatObject");
    b.Field<&ModuleDropHat::m_HatObjectContainer>("m_HatObjectContainer");
    b.Field<&ModuleDropHat::m_DropHatFeedbacks>("m_DropHatFeedbacks");
}

void ModuleDropHat::CustomizeHatObject() {
    if (!m_UseModule || !m_RefHatObject) return;
    engine::GameObject* hat = engine::Instantiate(m_RefHatObject, m_HatObjectContainer.Get());
    if (!hat) return;
    // Position and rotation are zeroed so that the container alone decides where the hat sits; the
    // scale is left as it was.
    hat->GetTransform().SetLocalPosition(engine::vec3(0));
    hat->GetTransform().SetLocalEulerAngles(engine::vec3(0));
}

void ModuleDropHat::OnInteractionAction() {
    if (m_DropType == DropType::AfterInteraction) DropHat();
}

void ModuleDropHat::OnDamageAction() {
    if (m_DropType == DropType::AfterDamage) DropHat();
}

void ModuleDropHat::OnBreakAction() {
    if (m_DropType == DropType::AfterBroke) DropHat();
}

// Nothing records that the hat has gone, so with AfterDamage the feedback is played again on each
// damage callback.
void ModuleDropHat::DropHat() {
    if (!m_UseModule) return;
    if (engine::FeedbackPlayer* fb = m_DropHatFeedbacks.Get()) fb->Play();
}

}  // namespace Vorlek::Game
