#pragma once
// Reading one reflected value by name: a field, then on into nested records, list elements,
// owned records and vector components, written the way content files write values.
//
//   "m_State"                   an enum, by member name: "Playing"
//   "m_ShootData.m_Damage"      a field of a nested record
//   "m_Rows[2].m_Price"         a field of a list element
//   "m_Offset.x"                one component of a vector (x y z w), quaternion or colour (r g b a)
#include <string>
#include <string_view>

#include "engine/core/ClassInfo.h"

namespace engine {

/// Checks only the form of `path` (names joined by ".", list elements as [index]).
bool CheckFieldPathSyntax(std::string_view path, std::string& error);

/// Checks that `path` can name a value of `cls` as far as the declared types tell (the length
/// of a list and the class of an owned record are known only on a live instance). False with
/// `error` saying what does not exist.
bool CheckFieldPath(const ClassInfo& cls, std::string_view path, std::string& error);

/// The value at `path` in `self` (an instance of `cls`, or of a class derived from it) as JSON:
/// enums by member name, floats with the fewest digits, references to data assets by name and
/// to objects and components by their path ({"ref": "Runner/Movement:PathFollower"}). False with
/// `error` when the path leads nowhere in this instance (no such field, an index past the end,
/// an empty owned record).
bool ReadFieldPath(const ClassInfo& cls, const void* self, std::string_view path, Json& out, std::string& error);

}  // namespace engine
