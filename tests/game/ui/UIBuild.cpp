/*
 * Holds the registration of RecordingStep, whose class is in the header.
 */
#include "game/ui/UIBuild.h"

namespace uigametest {

RS_REGISTER(RecordingStep, "RecordingStep") {}

}  // namespace uigametest
