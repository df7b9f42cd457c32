#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace engine::render_internal {

/// Writes RGBA rows (top first) as a PNG, atomically (a temporary file renamed into place).
/// False, with the reason logged, on failure.
bool WritePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgba);

}  // namespace engine::render_internal
