#pragma once
// Reading a record from a JSON text one field at a time, so that a field that cannot be read
// costs that field only, never the rest of the record. The save file reads this way (with the
// backup standing in for a lost field), and so do the remote upgrade tables.
#include <cstddef>
#include <string>
#include <vector>

#include "engine/core/ClassInfo.h"

namespace Vorlek::Data {

/// A field of the text that could not be read.
struct FieldProblem {
    std::string field;          // its path: "m_FinishHighScore", "m_Currencies.m_Coin.m_MaxValue", "m_IncrementalData.m_Data[2].m_LevelIndex"
    std::string reason;         // what is wrong with the value
    bool fromFallback = false;  // the field took the fallback's value (else it kept its default)
};

struct RecordReadResult {
    bool parsed = false;         // the text is one JSON object
    std::string reason;          // why not, when it is not
    int knownKeys = 0;           // top-level keys that name a field of the record
    int missingFields = 0;       // fields, at any depth, that the text leaves out
    std::vector<FieldProblem> problems;

    /// Every field present and readable.
    bool IsComplete() const { return parsed && missingFields == 0 && problems.empty(); }
};

/// Reads `text` into the record `self` of class `cls`, which should hold its defaults. Keys match
/// fields by name; unknown keys are ignored; a missing key leaves its field as it is. A value that
/// cannot be read (of the wrong type, outside its integer range, a number beyond the range of a
/// double such as 1e400) leaves its field as it is, or gives it the value at the same path in
/// `fallback` (the JSON of another record of this class) when that reads; entries of a list of
/// records are matched by their "m_Id" when they have one, else by position. Each such field is
/// listed once in the result; so is a list longer than `maxListLength` (which is not read).
/// The text is parsed by engine::ParseJsonText (its nesting bounded).
RecordReadResult ReadRecordFields(const engine::ClassInfo& cls, void* self, const std::string& text, const engine::Json* fallback,
                                  std::size_t maxListLength = static_cast<std::size_t>(-1));

template <class T>
RecordReadResult ReadRecord(const std::string& text, T& record, const engine::Json* fallback = nullptr,
                            std::size_t maxListLength = static_cast<std::size_t>(-1)) {
    return ReadRecordFields(T::StaticClass(), &record, text, fallback, maxListLength);
}

/// The JSON of a record read from a text, for use as a fallback: the fields that could not be
/// read from its own text are left out (they hold defaults, not the text's values).
engine::Json FallbackJson(const engine::ClassInfo& cls, const void* self, const RecordReadResult& read);

/// "m_FinishHighScore (expected an integer, got a string)".
std::string Describe(const FieldProblem& problem);

}  // namespace Vorlek::Data
