#pragma once
#include "engine/core/ClassInfo.h"

namespace Vorlek::Data {

/// The production stage of the build; the completed screen and the chance meter choose their
/// reward flow by it.
enum class ProductionType { Prototype = 0, SoftLaunch = 1, Launch = 2 };

}  // namespace Vorlek::Data

RS_ENUM(Vorlek::Data::ProductionType, Prototype, SoftLaunch, Launch)
