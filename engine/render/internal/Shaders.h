#pragma once
// GLSL sources of the built-in shaders (OpenGL 3.3 core, or WebGL 2 in the browser).

// Every shader's first lines: GLSL 3.30 on the desktop; GLSL ES 3.00 in the browser (WebGL 2),
// which is the same language once the float and int precisions are given.
#ifdef __EMSCRIPTEN__
#define RS_SHADER_HEADER "#version 300 es\nprecision highp float;\nprecision highp int;\n"
#else
#define RS_SHADER_HEADER "#version 330 core\n"
#endif

namespace engine::render_internal::shaders {

inline constexpr const char* kMeshVertex = RS_SHADER_HEADER R"(layout(location = 0) in vec3 a_Position;
layout(location = 1) in vec3 a_Normal;
layout(location = 2) in vec2 a_Uv;
layout(location = 3) in vec4 a_Color;
uniform mat4 u_Model;
uniform mat3 u_NormalMatrix;
uniform mat4 u_ViewProj;
uniform mat4 u_FillSpace;
uniform float u_Bulk;
out vec3 v_WorldPos;
out vec3 v_Normal;
out vec4 v_Color;
out vec3 v_FillPos;
void main() {
    vec3 n = normalize(u_NormalMatrix * a_Normal);
    vec4 world = u_Model * vec4(a_Position, 1.0);
    world.xyz += n * u_Bulk;  // the bulk blend shape: the surface moves out along its normal
    v_WorldPos = world.xyz;
    v_Normal = n;
    v_Color = a_Color;
    v_FillPos = (u_FillSpace * world).xyz;
    gl_Position = u_ViewProj * world;
}
)";

inline constexpr const char* kMeshFragment = RS_SHADER_HEADER R"(in vec3 v_WorldPos;
in vec3 v_Normal;
in vec4 v_Color;
in vec3 v_FillPos;
uniform int u_Mode;            // 0 lit, 1 unlit, 2 fill, 3 fog sheet
uniform vec4 u_Color;
uniform vec4 u_EmptyColor;
uniform float u_Percent;
uniform vec3 u_FillAxis;
uniform float u_Density;
uniform vec3 u_Ambient;
uniform vec3 u_LightDir;       // the way the light travels
uniform vec3 u_LightColor;
uniform vec3 u_CameraPos;
uniform int u_FogOn;
uniform vec3 u_FogColor;
uniform vec2 u_FogRange;
out vec4 o_Color;
void main() {
    vec4 base = u_Color * v_Color;
    if (u_Mode == 2 && dot(v_FillPos, u_FillAxis) > u_Percent) base = u_EmptyColor * v_Color;
    vec3 rgb = base.rgb;
    float alpha = base.a;
    float dist = length(v_WorldPos - u_CameraPos);
    if (u_Mode == 0 || u_Mode == 2) {
        vec3 n = normalize(v_Normal);
        if (!gl_FrontFacing) n = -n;
        float ndl = max(dot(n, -u_LightDir), 0.0);
        rgb = base.rgb * (u_Ambient + u_LightColor * ndl);
    } else if (u_Mode == 3) {
        alpha = base.a * (1.0 - exp(-u_Density * dist));
    }
    if (u_FogOn == 1) {
        float f = clamp((u_FogRange.y - dist) / max(u_FogRange.y - u_FogRange.x, 1e-4), 0.0, 1.0);
        rgb = mix(u_FogColor, rgb, f);
    }
    o_Color = vec4(rgb, alpha);
}
)";

inline constexpr const char* kSkyVertex = RS_SHADER_HEADER R"(out vec2 v_Ndc;
void main() {
    vec2 p = vec2((gl_VertexID << 1) & 2, gl_VertexID & 2) * 2.0 - 1.0;  // one triangle over the screen
    v_Ndc = p;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

inline constexpr const char* kSkyFragment = RS_SHADER_HEADER R"(in vec2 v_Ndc;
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

inline constexpr const char* kTextVertex = RS_SHADER_HEADER R"(layout(location = 0) in vec4 a_Vertex;  // x, y in lines; u, v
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

inline constexpr const char* kTextFragment = RS_SHADER_HEADER R"(in vec2 v_Uv;
in vec3 v_WorldPos;
uniform sampler2D u_Atlas;
uniform vec4 u_Color;
uniform vec3 u_CameraPos;
uniform int u_FogOn;
uniform vec3 u_FogColor;
uniform vec2 u_FogRange;
out vec4 o_Color;
void main() {
    float coverage = texture(u_Atlas, v_Uv).r;
    if (coverage < 0.02) discard;
    vec3 rgb = u_Color.rgb;
    if (u_FogOn == 1) {
        float dist = length(v_WorldPos - u_CameraPos);
        float f = clamp((u_FogRange.y - dist) / max(u_FogRange.y - u_FogRange.x, 1e-4), 0.0, 1.0);
        rgb = mix(u_FogColor, rgb, f);
    }
    o_Color = vec4(rgb, coverage * u_Color.a);
}
)";

}  // namespace engine::render_internal::shaders
