#pragma once
// Compiling the renderer's shader programs (the GL context must be current).
#include <cstdint>

namespace engine::render_internal {

/// The linked program of a vertex and a fragment source, or 0 (the error is logged naming the
/// program).
std::uint32_t LinkProgram(const char* vertexSource, const char* fragmentSource, const char* name);

}  // namespace engine::render_internal
