#pragma once
#include "engine/core/ClassInfo.h"

namespace Vorlek::Data {

/// The kinds of gate on the track: which shooting value a gate changes, or money.
enum class GateType { Damage = 0, FireRate = 1, Range = 2, Muscle = 3, Money = 4 };

}  // namespace Vorlek::Data

RS_ENUM(Vorlek::Data::GateType, Damage, FireRate, Range, Muscle, Money)
