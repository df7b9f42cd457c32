/*
 * Switches a tutorial's object on and off, either by direct calls or, in the derived class, by
 * events carrying a matching id. Enabling runs Setup, which hides the object and then subscribes;
 * disabling unsubscribes. Both event handlers pass through the same id check before they reach
 * Show or Hide.
 */
#include "ui/Tutorial.h"

#include "core/Managers/EventManager.h"
#include "core/Managers/GameEvents.h"
#include "engine/core/GameObject.h"
#include "engine/core/Register.h"

namespace Vorlek::Core::UI {

RS_REGISTER(Tutorial, "Tutorial") {
    b.Field<&Tutorial::m_Id>("m_Id");
    b.Field<&Tutorial::m_TutorialObject>("m_TutorialObject");
}

void Tutorial::Show() {
    if (engine::GameObject* go = m_TutorialObject.Get()) go->SetActive(true);
}

void Tutorial::Hide() {
    if (engine::GameObject* go = m_TutorialObject.Get()) go->SetActive(false);
}

}  // namespace Vorlek::Core::UI

namespace Vorlek::UI {

RS_REGISTER(TutorialObject, "TutorialObject") {}

using Managers::EventManager;

void TutorialObject::Setup() {
    // The base hides the object before the early return below, so it starts hidden even without a
    // bus.
    Tutorial::Setup();
    if (m_Listening || !EventManager::Instance()) return;  // no bus (a scene previewed alone): nothing to follow
    EventManager::StartListening<&TutorialObject::OnShow>(Managers::GameEvents::OnTutorialShow, this);
    EventManager::StartListening<&TutorialObject::OnHide>(Managers::GameEvents::OnTutorialHide, this);
    m_Listening = true;
}

void TutorialObject::OnDisable() {
    // Skips the unsubscribing when Setup never subscribed, as happens without a bus.
    if (!m_Listening) return;
    EventManager::StopListening<&TutorialObject::OnShow>(Managers::GameEvents::OnTutorialShow, this);
    EventManager::StopListening<&TutorialObject::OnHide>(Managers::GameEvents::OnTutorialHide, this);
    m_Listening = false;
}

bool TutorialObject::Names(const Managers::EventPayload* payload) const {
    if (!payload) return false;
    const Managers::EventValue* id = payload->Find(Managers::GameEvents::Keys::id);
    // An id stored as another type than a string gives null here and so matches no tutorial; the
    // comparison is exact, including case.
    const auto* text = id ? std::get_if<std::string>(id) : nullptr;
    return text && *text == m_Id;
}

void TutorialObject::OnShow(const Managers::EventPayload* payload) {
    if (Names(payload)) Show();
}

void TutorialObject::OnHide(const Managers::EventPayload* payload) {
    if (Names(payload)) Hide();
}

}  // namespace Vorlek::UI
