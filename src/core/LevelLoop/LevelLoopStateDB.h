#pragma once
#include "core/Data/Database.h"
#include "core/LevelLoop/State.h"

namespace Vorlek::Core::LevelLoop {

/// The level-loop states; the first item is the state the loop starts with (LevelClear).
class LevelLoopStateDB : public Core::Data::Database<LevelLoopStateDB, State> {
    RS_CLASS(LevelLoopStateDB, engine::DataAsset)
};

}  // namespace Vorlek::Core::LevelLoop
