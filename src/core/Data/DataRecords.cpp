/*
 * Registers the data record classes and holds the field copy behind the Clone() of saved records.
 */
#include "core/Data/LocalData.h"
#include "core/Data/RemoteData.h"
#include "engine/core/Register.h"
#include "engine/serialize/Json.h"

namespace Vorlek::Core::Data::Local {
RS_REGISTER(LocalData, "LocalData") {}

// Both pointers must be to objects of class `cls`, since void* leaves the compiler nothing to
// check.
void LocalData::CopyFields(const engine::ClassInfo& cls, const void* from, void* to) {
    engine::ContentReport report;
    engine::CopyFields(cls, from, to, report);
    report.LogAll();
}
}  // namespace Vorlek::Core::Data::Local

namespace Vorlek::Core::Data {
RS_REGISTER(RemoteData, "RemoteData") {}
RS_REGISTER(RemoteOutPut, "RemoteOutPut") {
    b.Field<&RemoteOutPut::m_Key>("m_Key");
    b.Field<&RemoteOutPut::m_OutPut>("m_OutPut");
}
}  // namespace Vorlek::Core::Data
