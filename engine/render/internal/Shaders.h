#pragma once
// GLSL of the built-in shaders: one program per kind of surface (lit, unlit, fill, fog sheet),
// the sky, the labels and the particles. Every source is written once for both OpenGL 3.3 core and OpenGL ES
// 3.0 (WebGL 2); only the first lines differ (kDesktopHeader, kEsHeader: the renderer takes the
// one its context speaks). A program is built from its pieces in order: the header, its kind's
// defines, then the shared sources.
//
// Surfaces are drawn instanced: per vertex the mesh's position, normal and colour (locations
// 0, 1, 3); per instance the rows of the object's world matrix (4..6), the rows of its normal
// matrix (7..9; 7.w is the bulk: world units the surface stands out along its normals, 8.w the
// fog sheet's density), its colour (10) and, for the fill kind, the fill plane in the world
// (11: past the fill level where dot(plane.xyz, p) + plane.w > 0) and the empty colour (12).

namespace engine::render_internal::shaders {

inline constexpr const char* kDesktopHeader = "#version 330 core\n";
inline constexpr const char* kEsHeader = "#version 300 es\nprecision highp float;\nprecision highp int;\n";

// Per kind, in front of the surface sources.
inline constexpr const char* kLitDefines = "#define LIT 1\n";
inline constexpr const char* kUnlitDefines = "";
inline constexpr const char* kFillDefines = "#define LIT 1\n#define FILL 1\n";
inline constexpr const char* kFogSheetDefines = "#define FOG_SHEET 1\n";

inline constexpr const char* kSurfaceVertex = R"(
layout(location = 0) in vec3 a_Position;
layout(location = 1) in vec3 a_Normal;
layout(location = 3) in vec4 a_Color;
layout(location = 4) in vec4 i_Model0;
layout(location = 5) in vec4 i_Model1;
layout(location = 6) in vec4 i_Model2;
layout(location = 7) in vec4 i_Normal0;
layout(location = 8) in vec4 i_Normal1;
layout(location = 9) in vec4 i_Normal2;
layout(location = 10) in vec4 i_Color;
#ifdef FILL
layout(location = 11) in vec4 i_FillPlane;
layout(location = 12) in vec4 i_EmptyColor;
out vec4 v_EmptyColor;
out float v_Fill;
#endif
#ifdef LIT
out vec3 v_Normal;
#endif
#ifdef FOG_SHEET
flat out float v_Density;
#endif
uniform mat4 u_ViewProj;
out vec3 v_WorldPos;
out vec4 v_Color;
void main() {
    vec4 p = vec4(a_Position, 1.0);
    vec3 n = normalize(vec3(dot(i_Normal0.xyz, a_Normal), dot(i_Normal1.xyz, a_Normal), dot(i_Normal2.xyz, a_Normal)));
    // The bulk blend shape: the surface moves out along its normal.
    vec3 world = vec3(dot(i_Model0, p), dot(i_Model1, p), dot(i_Model2, p)) + n * i_Normal0.w;
    v_WorldPos = world;
    v_Color = i_Color * a_Color;
#ifdef LIT
    v_Normal = n;
#endif
#ifdef FILL
    v_EmptyColor = i_EmptyColor * a_Color;
    v_Fill = dot(i_FillPlane.xyz, world) + i_FillPlane.w;
#endif
#ifdef FOG_SHEET
    v_Density = i_Normal1.w;
#endif
    gl_Position = u_ViewProj * vec4(world, 1.0);
}
)";

// The scene's linear fog; switched off, its range lies beyond any view (the factor is exactly 1).
inline constexpr const char* kFog = R"(
uniform vec3 u_CameraPos;
uniform vec3 u_FogColor;
uniform vec2 u_FogRange;
vec3 Fogged(vec3 rgb, float dist) {
    float f = clamp((u_FogRange.y - dist) / max(u_FogRange.y - u_FogRange.x, 1e-4), 0.0, 1.0);
    return mix(u_FogColor, rgb, f);
}
)";

inline constexpr const char* kSurfaceFragment = R"(
in vec3 v_WorldPos;
in vec4 v_Color;
#ifdef LIT
in vec3 v_Normal;
uniform vec3 u_Ambient;
uniform vec3 u_LightDir;  // the way the light travels
uniform vec3 u_LightColor;
#endif
#ifdef FILL
in vec4 v_EmptyColor;
in float v_Fill;
#endif
#ifdef FOG_SHEET
flat in float v_Density;
#endif
out vec4 o_Color;
void main() {
#ifdef FILL
    vec4 base = v_Fill > 0.0 ? v_EmptyColor : v_Color;
#else
    vec4 base = v_Color;
#endif
    float dist = length(v_WorldPos - u_CameraPos);
    vec3 rgb = base.rgb;
    float alpha = base.a;
#ifdef LIT
    vec3 n = normalize(v_Normal);
    if (!gl_FrontFacing) n = -n;
    float ndl = max(dot(n, -u_LightDir), 0.0);
    rgb = base.rgb * (u_Ambient + u_LightColor * ndl);
#endif
#ifdef FOG_SHEET
    alpha = base.a * (1.0 - exp(-v_Density * dist));
#endif
    o_Color = vec4(Fogged(rgb, dist), alpha);
}
)";

inline constexpr const char* kSkyVertex = R"(
out vec2 v_Ndc;
void main() {
    vec2 p = vec2((gl_VertexID << 1) & 2, gl_VertexID & 2) * 2.0 - 1.0;  // one triangle over the screen
    v_Ndc = p;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

inline constexpr const char* kSkyFragment = R"(
in vec2 v_Ndc;
uniform mat4 u_InvViewProj;
uniform vec3 u_Top;
uniform vec3 u_Bottom;
uniform float u_Intensity;
uniform float u_Saturation;
uniform float u_Horizon;
uniform float u_Height;
out vec4 o_Color;
void main() {
    vec4 a = u_InvViewProj * vec4(v_Ndc, -1.0, 1.0);
    vec4 b = u_InvViewProj * vec4(v_Ndc, 1.0, 1.0);
    vec3 dir = normalize(b.xyz / b.w - a.xyz / a.w);
    float t = clamp((dir.y - u_Horizon) / max(u_Height, 1e-4), 0.0, 1.0);
    vec3 c = mix(u_Bottom, u_Top, t) * u_Intensity;
    float grey = dot(c, vec3(0.299, 0.587, 0.114));
    o_Color = vec4(mix(vec3(grey), c, u_Saturation), 1.0);
}
)";

inline constexpr const char* kTextVertex = R"(
layout(location = 0) in vec4 a_Vertex;  // x, y in lines; u, v
uniform mat4 u_Model;
uniform mat4 u_ViewProj;
out vec2 v_Uv;
out vec3 v_WorldPos;
void main() {
    vec4 world = u_Model * vec4(a_Vertex.xy, 0.0, 1.0);
    v_WorldPos = world.xyz;
    v_Uv = a_Vertex.zw;
    gl_Position = u_ViewProj * world;
}
)";

inline constexpr const char* kTextFragment = R"(
in vec2 v_Uv;
in vec3 v_WorldPos;
uniform sampler2D u_Atlas;
uniform vec4 u_Color;
out vec4 o_Color;
void main() {
    float coverage = texture(u_Atlas, v_Uv).r;
    if (coverage < 0.02) discard;
    o_Color = vec4(Fogged(u_Color.rgb, length(v_WorldPos - u_CameraPos)), coverage * u_Color.a);
}
)";

// The particle pass's camera-facing soft discs (engine/render/internal/ParticlePass.cpp).
inline constexpr const char* kParticleVertex = R"(
layout(location = 0) in vec3 a_Position;
layout(location = 1) in vec2 a_Corner;  // -1..1 across the disc
layout(location = 2) in vec4 a_Color;
uniform mat4 u_ViewProj;
out vec2 v_Corner;
out vec4 v_Color;
out vec3 v_WorldPos;
void main() {
    v_Corner = a_Corner;
    v_Color = a_Color;
    v_WorldPos = a_Position;
    gl_Position = u_ViewProj * vec4(a_Position, 1.0);
}
)";

inline constexpr const char* kParticleFragment = R"(
in vec2 v_Corner;
in vec4 v_Color;
in vec3 v_WorldPos;
uniform vec3 u_CameraPos;
uniform int u_FogOn;
uniform vec3 u_FogColor;
uniform vec2 u_FogRange;
out vec4 o_Color;
void main() {
    float r = length(v_Corner);
    if (r > 1.0) discard;
    float core = 1.0 - smoothstep(0.35, 1.0, r);  // a bright middle fading to a soft rim
    vec3 rgb = v_Color.rgb;
    float fog = 1.0;
    if (u_FogOn == 1) {
        float dist = length(v_WorldPos - u_CameraPos);
        fog = clamp((u_FogRange.y - dist) / max(u_FogRange.y - u_FogRange.x, 1e-4), 0.0, 1.0);
        rgb = mix(u_FogColor, rgb, fog);
    }
    o_Color = vec4(rgb, v_Color.a * core);
}
)";

/// The pieces of one program, in the order they are compiled.
struct ProgramSource {
    const char* name;
    const char* vertex[3];    // null entries are skipped
    const char* fragment[4];
};

enum class Program { Lit, Unlit, Fill, FogSheet, Sky, Text, Particle, Count };

/// The pieces of each program, starting with `header`.
inline ProgramSource SourceOf(Program program, const char* header) {
    switch (program) {
        case Program::Lit: return {"lit", {header, kLitDefines, kSurfaceVertex}, {header, kLitDefines, kFog, kSurfaceFragment}};
        case Program::Unlit: return {"unlit", {header, kUnlitDefines, kSurfaceVertex}, {header, kUnlitDefines, kFog, kSurfaceFragment}};
        case Program::Fill: return {"fill", {header, kFillDefines, kSurfaceVertex}, {header, kFillDefines, kFog, kSurfaceFragment}};
        case Program::FogSheet:
            return {"fog sheet", {header, kFogSheetDefines, kSurfaceVertex}, {header, kFogSheetDefines, kFog, kSurfaceFragment}};
        case Program::Sky: return {"sky", {header, kSkyVertex, nullptr}, {header, kSkyFragment, nullptr, nullptr}};
        case Program::Text: return {"label", {header, kTextVertex, nullptr}, {header, kFog, kTextFragment, nullptr}};
        case Program::Particle: return {"particle", {header, kParticleVertex, nullptr}, {header, kParticleFragment, nullptr, nullptr}};
        case Program::Count: break;
    }
    return {"?", {nullptr, nullptr, nullptr}, {nullptr, nullptr, nullptr, nullptr}};
}

}  // namespace engine::render_internal::shaders
