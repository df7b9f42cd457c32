#include "game/Bullet.h"

#include "engine/core/GameObject.h"
#include "engine/core/Register.h"

RS_REGISTER(Bullet, "Bullet") {}

void Bullet::Deactive() { GetGameObject().SetActive(false); }
