/*
 * Registers the recorder under its name, with its label as a field.
 */
#include "Journal.h"

#include "engine/core/Register.h"

RS_REGISTER(testkit::Recorder, "Recorder") { b.Field<&testkit::Recorder::label>("label"); }
