/*
 * Gives each platform its place in the row, shows its colours and reacts to the first contact.
 * Enabling works out the index and the last flag first, because the choice to place the end object
 * depends on them. A contact then passes through the base interaction, the saved score, the colour
 * sweep and finally the event. Every colour here goes to the "_BaseColor" property.
 */
#include "ending/EndingGroundController.h"

#include <string>

#include "core/Managers/EventManager.h"
#include "core/Managers/GameEvents.h"
#include "data/Local/PlayerData.h"
#include "engine/core/GameObject.h"
#include "engine/core/Register.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/TextLabel.h"
#include "engine/serialize/ContentLoader.h"

RS_REGISTER(EndingGroundController, "EndingGroundController") {
    b.Field<&EndingGroundController::GraphicsRenderer>("GraphicsRenderer");
    b.Field<&EndingGroundController::MultiplyText>("MultiplyText");
    b.Field<&EndingGroundController::RuntimeColor>("RuntimeColor");
    b.Field<&EndingGroundController::SelectionColorGradient>("SelectionColorGradient");
    b.Field<&EndingGroundController::m_RefEndingObject>("m_RefEndingObject");
    b.Field<&EndingGroundController::m_EndingObjectContainer>("m_EndingObjectContainer");
    b.Field<&EndingGroundController::m_ChildIndex>("m_ChildIndex");
    b.Field<&EndingGroundController::m_isLast>("m_isLast");
}

using Vorlek::Data::Local::PlayerData;
using Vorlek::Managers::EventManager;
using Vorlek::Managers::EventPayload;
namespace GameEvents = Vorlek::Managers::GameEvents;

namespace {
constexpr std::string_view kBaseColor = "_BaseColor";
}

void EndingGroundController::OnEnable() {
    // A platform without a parent is a row of one: first and last.
    const engine::Transform& t = GetTransform();
    const engine::Transform* parent = t.GetParent();
    m_ChildIndex = parent ? t.GetSiblingIndex() : 0;
    // With 10 children, index 9 meets 9 >= 9 and is the last; index 8 is not.
    m_isLast = !parent || m_ChildIndex >= static_cast<int>(parent->GetChildCount()) - 1;
    SetColor();
    if (m_isLast) PlaceEndingObject();
}

void EndingGroundController::PlaceEndingObject() {
    // The kept reference makes a second enable harmless: without it, each enable of the last
    // platform would add another end object.
    if (m_EndingObject || !m_RefEndingObject) return;
    engine::GameObject* ending = engine::Instantiate(m_RefEndingObject, m_EndingObjectContainer.Get());
    if (!ending) return;
    ending->GetTransform().SetLocalPosition(engine::vec3(0));
    ending->GetTransform().SetLocalEulerAngles(engine::vec3(0));
    m_EndingObject = ending;
}

void EndingGroundController::SetColor() {
    engine::MaterialPropertyBlock block;
    block.SetColor(kBaseColor, RuntimeColor);
    if (engine::MeshRenderer* surface = GraphicsRenderer.Get()) surface->SetPropertyBlock(block);
}

void EndingGroundController::OnInteraction(engine::Collider& other) {
    // Contacts count only while the state is still None, so the score, the sweep and the event are
    // not repeated by the next stickman.
    if (m_State != State::None) return;
    Interactable::OnInteraction(other);
    // The score must be written before the event is raised: on the last platform EndingObject
    // answers the event by setting it to -1, and a later write here would undo that. With 4 saved,
    // touching platform 6 stores 6, and touching platform 5 afterwards leaves it.
    if (PlayerData* player = PlayerData::Instance(); player && player->m_Data.m_FinishHighScore < m_ChildIndex)
        player->m_Data.m_FinishHighScore = m_ChildIndex;
    Select();
    if (EventManager::Instance()) EventManager::TriggerEvent(GameEvents::TriggerFinishPlatform, EventPayload(GameEvents::Keys::_isLast, m_isLast));
}

void EndingGroundController::Select() {
    engine::MaterialPropertyBlock block;
    block.SetColor(kBaseColor, SelectionColorGradient.Evaluate(0));
    if (engine::MeshRenderer* surface = GraphicsRenderer.Get()) surface->SetPropertyBlock(block);
    // A sweep still running is stopped first, so that two routines never write different colours
    // to the same surface.
    StopRoutine(m_Selection);
    m_Selection = StartRoutine(SelectionRoutine(block));
}

// The block is taken by value because the routine outlives the call to Select, whose local block
// is gone by the second step.
engine::Routine EndingGroundController::SelectionRoutine(engine::MaterialPropertyBlock block) {
    // The gradient holds its end colour past 1, so the last step lands on it.
    float timer = 0;
    do {
        timer += engine::Time::DeltaTime();
        block.SetColor(kBaseColor, SelectionColorGradient.Evaluate(timer));
        // The renderer is fetched again at each step, as it may have gone during the wait.
        if (engine::MeshRenderer* surface = GraphicsRenderer.Get()) surface->SetPropertyBlock(block);
        co_await engine::Wait::FixedStep();
    } while (timer < 1);
}

void EndingGroundController::ChangeColor(const engine::Color& color, int multiplier) {
    RuntimeColor = color;
    // The shared material holds one colour for all its users, so after several calls the last one
    // wins there; RuntimeColor keeps each platform's own, which SetColor applies on enable.
    if (engine::MeshRenderer* surface = GraphicsRenderer.Get())
        if (engine::Material* shared = surface->GetSharedMaterial()) shared->SetColor(kBaseColor, color);
    if (engine::TextLabel* label = MultiplyText.Get()) label->SetText("X" + std::to_string(multiplier));
}
