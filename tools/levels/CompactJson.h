#pragma once
// The layout of the level files the tool writes: short objects and arrays of numbers on one
// line, everything else indented by two, numbers rounded to the millimetre. Readable in a diff,
// and the same text for the same layout on every machine.
#include <string>

#include <nlohmann/json.hpp>

namespace levels {

using Json = nlohmann::ordered_json;

/// A number rounded to three decimals (what the files hold), -0 written as 0.
double Round3(double value);
/// The whole document, ending with a newline.
std::string WriteCompact(const Json& value);

}  // namespace levels
