/*
 * Passes a body the conveyor is carrying to the army when it enters this trigger, and ignores
 * every other contact.
 */
#include "game/ConveyorCatcher.h"

#include "engine/core/GameObject.h"
#include "engine/core/Register.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/FriendStickmanArmy.h"
#include "interactables/Collectibles/TrackConveyor.h"

RS_REGISTER(ConveyorCatcher, "ConveyorCatcher") {}

void ConveyorCatcher::OnTriggerEnter(engine::Collider& other) {
    const auto* belt = Vorlek::RunnerGenerator::TrackConveyor::Instance();
    engine::Rigidbody* rider = other.GetGameObject().GetComponent<engine::Rigidbody>();
    // The rigid body must sit on the touching object itself, as parents are not searched.
    if (!belt || !rider || !belt->Carries(*rider)) return;
    if (FriendStickmanArmy* army = FriendStickmanArmy::Instance()) army->ReceiveSoldier(rider->GetGameObject());
}
