/*
 * Compiles and links the shader programs and looks up their uniforms. BuildProgram picks the GLSL
 * header for the current context, compiles the vertex stage and then the fragment stage, and links
 * them; a failure at any step frees what was made, logs the reason and yields 0. The Locate
 * methods query the program held in id, so id must be set before they are called.
 */
#include "engine/render/internal/GlPrograms.h"

#include <string>

#include "engine/core/Log.h"

namespace engine::render_internal {

namespace {

// GL joins the pieces in order into one source. The null length array means each piece must be
// null-terminated. On failure the shader is deleted and its log handed back in error.
GLuint CompileStage(GLenum stage, const char* const* pieces, int count, std::string& error) {
    const GLuint s = glCreateShader(stage);
    glShaderSource(s, count, pieces, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        error = log;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

/// The leading non-null pieces of a source list.
template <std::size_t N>
int PieceCount(const char* const (&pieces)[N]) {
    // Counting stops at the first null, so nulls may stand only at the end: {header, kSkyVertex,
    // nullptr} gives 2.
    int n = 0;
    while (n < static_cast<int>(N) && pieces[n]) ++n;
    return n;
}

/// A desktop context takes GLSL 3.30, an OpenGL ES 3 one (a phone's, WebGL 2 in the browser)
/// GLSL ES 3.00.
bool ContextIsEs() {
#ifdef __EMSCRIPTEN__
    return true;
#else
    // Epoxy asks the current context, so one must be current before a program is built.
    return !epoxy_is_desktop_gl();
#endif
}

}  // namespace

GLuint BuildProgram(shaders::Program program) {
    const shaders::ProgramSource src = shaders::SourceOf(program, ContextIsEs() ? shaders::kEsHeader : shaders::kDesktopHeader);
    std::string error;
    const GLuint v = CompileStage(GL_VERTEX_SHADER, src.vertex, PieceCount(src.vertex), error);
    // Skipped when the vertex stage failed, so error keeps that stage's message.
    const GLuint f = v ? CompileStage(GL_FRAGMENT_SHADER, src.fragment, PieceCount(src.fragment), error) : 0;
    if (!v || !f) {
        if (v) glDeleteShader(v);
        Log::Error(std::string("renderer: the ") + src.name + " shader does not compile: " + error);
        return 0;
    }
    const GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    // Attached shaders are only marked for deletion here; GL frees them together with the program.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        Log::Error(std::string("renderer: the ") + src.name + " shader does not link: " + log);
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

// GL answers -1 for a uniform the program does not use, and setting location -1 is silently
// ignored. The unlit program, for one, has no u_Ambient, yet can be fed by the same code as the
// lit one.
void SurfaceProgram::Locate() {
    viewProj = glGetUniformLocation(id, "u_ViewProj");
    cameraPos = glGetUniformLocation(id, "u_CameraPos");
    fogColor = glGetUniformLocation(id, "u_FogColor");
    fogRange = glGetUniformLocation(id, "u_FogRange");
    ambient = glGetUniformLocation(id, "u_Ambient");
    lightDir = glGetUniformLocation(id, "u_LightDir");
    lightColor = glGetUniformLocation(id, "u_LightColor");
}

void SkyProgram::Locate() {
    invViewProj = glGetUniformLocation(id, "u_InvViewProj");
    top = glGetUniformLocation(id, "u_Top");
    bottom = glGetUniformLocation(id, "u_Bottom");
    intensity = glGetUniformLocation(id, "u_Intensity");
    saturation = glGetUniformLocation(id, "u_Saturation");
    horizon = glGetUniformLocation(id, "u_Horizon");
    height = glGetUniformLocation(id, "u_Height");
}

void TextProgram::Locate() {
    model = glGetUniformLocation(id, "u_Model");
    viewProj = glGetUniformLocation(id, "u_ViewProj");
    atlas = glGetUniformLocation(id, "u_Atlas");
    color = glGetUniformLocation(id, "u_Color");
    cameraPos = glGetUniformLocation(id, "u_CameraPos");
    fogColor = glGetUniformLocation(id, "u_FogColor");
    fogRange = glGetUniformLocation(id, "u_FogRange");
}

}  // namespace engine::render_internal
