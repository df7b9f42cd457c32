/*
 * Registers the DataAsset class by name, with an empty registration body.
 */
#include "engine/core/DataAsset.h"

#include "engine/core/Register.h"

namespace engine {
RS_REGISTER(DataAsset, "DataAsset") {}
}  // namespace engine
