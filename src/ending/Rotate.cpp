/*
 * Turns an object about its own axes in step with frame time, so speed 2 with (0, 45, 0) gives 90
 * degrees a second.
 */
#include "ending/Rotate.h"

#include "engine/core/Register.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

RS_REGISTER(Rotate, "Rotate") {
    b.Field<&Rotate::speed>("speed");
    b.Field<&Rotate::eulerAngles>("eulerAngles");
}

void Rotate::Update() { GetTransform().Rotate(eulerAngles * speed * engine::Time::DeltaTime(), engine::Space::Self); }
