#pragma once
#include "engine/core/ClassInfo.h"

namespace Vorlek::Core::Data::Local {

/// Base of the saved player records. Every record has Clone(): a deep copy made by writing and
/// reading back its reflected fields, so the copy holds exactly what a save would keep (and the
/// construction labels of a new record, which are not saved). Records declare themselves with
/// RS_LOCAL_DATA(Type), which gives them their own Clone() returning their own type; a record
/// that is not reflected cannot be declared, so no record is without one.
class LocalData {
    RS_RECORD(LocalData)
public:
    LocalData Clone() const { return {}; }  // the base has no fields

protected:
    /// Writes the fields of `from` (a record of class `cls`) and reads them into `to`.
    static void CopyFields(const engine::ClassInfo& cls, const void* from, void* to);
};

}  // namespace Vorlek::Core::Data::Local

/// Declares a saved record: a reflected record deriving from LocalData, with Clone().
#define RS_LOCAL_DATA(Type)                                                 \
    RS_RECORD_DERIVED(Type, ::Vorlek::Core::Data::Local::LocalData)         \
public:                                                                     \
    Type Clone() const {                                                    \
        Type copy;                                                          \
        CopyFields(StaticClass(), static_cast<const void*>(this), &copy);   \
        return copy;                                                        \
    }                                                                       \
                                                                            \
private:
