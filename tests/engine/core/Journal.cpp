#include "Journal.h"

#include "engine/core/Register.h"

RS_REGISTER(testkit::Recorder, "Recorder") {}
