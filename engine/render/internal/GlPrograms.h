#pragma once
// The renderer's GL programs: built from the sources in Shaders.h for the current context
// (desktop OpenGL or OpenGL ES), with their uniform locations.
#include <cstdint>

#include "engine/render/internal/GL.h"

#include "engine/render/internal/Shaders.h"

namespace engine::render_internal {

/// Compiles and links one program for the current context; 0 (and logged) when it fails.
GLuint BuildProgram(shaders::Program program);

/// The uniforms every surface program shares (some programs lack some: location -1).
struct SurfaceProgram {
    GLuint id = 0;
    GLint viewProj = -1, cameraPos = -1, fogColor = -1, fogRange = -1, ambient = -1, lightDir = -1, lightColor = -1;
    std::uint64_t viewStamp = 0;  // the camera view its view uniforms were last set for
    void Locate();
};

struct SkyProgram {
    GLuint id = 0;
    GLint invViewProj = -1, top = -1, bottom = -1, intensity = -1, saturation = -1, horizon = -1, height = -1;
    void Locate();
};

struct TextProgram {
    GLuint id = 0;
    GLint model = -1, viewProj = -1, atlas = -1, color = -1, cameraPos = -1, fogColor = -1, fogRange = -1;
    void Locate();
};

}  // namespace engine::render_internal
