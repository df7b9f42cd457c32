#include "engine/render/Renderer.h"

#include "engine/render/internal/GL.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <unordered_set>
#include <vector>

#include "engine/core/Files.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/TextLabel.h"
#include "engine/render/Window.h"
#include "engine/render/internal/FontAtlas.h"
#include "engine/render/internal/GlProgram.h"
#include "engine/render/internal/ParticlePass.h"
#include "engine/render/internal/RenderRegistry.h"
#include "engine/render/internal/Shaders.h"

namespace engine {

namespace render_internal {

// --- GL helpers -----------------------------------------------------------------------------

namespace {
GLuint CompileStage(GLenum stage, const char* source, std::string& error) {
    const GLuint s = glCreateShader(stage);
    glShaderSource(s, 1, &source, nullptr);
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
}  // namespace

std::uint32_t LinkProgram(const char* vs, const char* fs, const char* name) {
    std::string error;
    const GLuint v = CompileStage(GL_VERTEX_SHADER, vs, error);
    const GLuint f = v ? CompileStage(GL_FRAGMENT_SHADER, fs, error) : 0;
    if (!v || !f) {
        if (v) glDeleteShader(v);
        Log::Error(std::string("renderer: the ") + name + " shader does not compile: " + error);
        return 0;
    }
    const GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        Log::Error(std::string("renderer: the ") + name + " shader does not link: " + log);
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

}  // namespace render_internal

namespace {

using render_internal::LinkProgram;

void SetColor3(GLint loc, const Color& c) { glUniform3f(loc, c.r, c.g, c.b); }
void SetColor4(GLint loc, const Color& c) { glUniform4f(loc, c.r, c.g, c.b, c.a); }

struct MeshProgram {
    GLuint id = 0;
    GLint model, normalMatrix, viewProj, fillSpace, bulk, mode, color, emptyColor, percent, fillAxis, density, ambient, lightDir, lightColor,
        cameraPos, fogOn, fogColor, fogRange;
    void Locate() {
        model = glGetUniformLocation(id, "u_Model");
        normalMatrix = glGetUniformLocation(id, "u_NormalMatrix");
        viewProj = glGetUniformLocation(id, "u_ViewProj");
        fillSpace = glGetUniformLocation(id, "u_FillSpace");
        bulk = glGetUniformLocation(id, "u_Bulk");
        mode = glGetUniformLocation(id, "u_Mode");
        color = glGetUniformLocation(id, "u_Color");
        emptyColor = glGetUniformLocation(id, "u_EmptyColor");
        percent = glGetUniformLocation(id, "u_Percent");
        fillAxis = glGetUniformLocation(id, "u_FillAxis");
        density = glGetUniformLocation(id, "u_Density");
        ambient = glGetUniformLocation(id, "u_Ambient");
        lightDir = glGetUniformLocation(id, "u_LightDir");
        lightColor = glGetUniformLocation(id, "u_LightColor");
        cameraPos = glGetUniformLocation(id, "u_CameraPos");
        fogOn = glGetUniformLocation(id, "u_FogOn");
        fogColor = glGetUniformLocation(id, "u_FogColor");
        fogRange = glGetUniformLocation(id, "u_FogRange");
    }
};

struct SkyProgram {
    GLuint id = 0;
    GLint invViewProj, top, bottom, intensity, saturation, horizon, height;
    void Locate() {
        invViewProj = glGetUniformLocation(id, "u_InvViewProj");
        top = glGetUniformLocation(id, "u_Top");
        bottom = glGetUniformLocation(id, "u_Bottom");
        intensity = glGetUniformLocation(id, "u_Intensity");
        saturation = glGetUniformLocation(id, "u_Saturation");
        horizon = glGetUniformLocation(id, "u_Horizon");
        height = glGetUniformLocation(id, "u_Height");
    }
};

struct TextProgram {
    GLuint id = 0;
    GLint model, viewProj, atlas, color, cameraPos, fogOn, fogColor, fogRange;
    void Locate() {
        model = glGetUniformLocation(id, "u_Model");
        viewProj = glGetUniformLocation(id, "u_ViewProj");
        atlas = glGetUniformLocation(id, "u_Atlas");
        color = glGetUniformLocation(id, "u_Color");
        cameraPos = glGetUniformLocation(id, "u_CameraPos");
        fogOn = glGetUniformLocation(id, "u_FogOn");
        fogColor = glGetUniformLocation(id, "u_FogColor");
        fogRange = glGetUniformLocation(id, "u_FogRange");
    }
};

/// What one camera sees this frame, the same for every draw.
struct View {
    mat4 viewProj{1};
    vec3 cameraPos{0};
    quat cameraRot = kIdentityRotation;
    Color ambient{0.5f, 0.5f, 0.5f, 1};
    vec3 lightDir{0, -1, 0};
    Color lightColor{0, 0, 0, 1};
    bool fog = false;
    Color fogColor;
    vec2 fogRange{30, 70};
    std::array<vec4, 6> planes{};
};

struct DrawItem {
    const void* item;  // a MeshRenderer, or a TextLabel when isLabel
    float distance;
    bool isLabel;
};

std::array<vec4, 6> FrustumPlanes(const mat4& m) {
    auto row = [&m](int i) { return vec4(m[0][i], m[1][i], m[2][i], m[3][i]); };
    std::array<vec4, 6> p = {row(3) + row(0), row(3) - row(0), row(3) + row(1), row(3) - row(1), row(3) + row(2), row(3) - row(2)};
    for (vec4& plane : p) plane /= std::max(glm::length(vec3(plane)), 1e-12f);
    return p;
}

bool SphereVisible(const std::array<vec4, 6>& planes, const vec3& c, float r) {
    for (const vec4& p : planes)
        if (glm::dot(vec3(p), c) + p.w < -r) return false;
    return true;
}

constexpr std::size_t kVertexStride = 36;  // position 3f, normal 3f, uv 2f, colour 4ub

}  // namespace

// --- the renderer ------------------------------------------------------------------------------

struct Renderer::Impl {
    bool ready = false;
    bool contextGone = false;
    int shutdownListener = 0;
    MeshProgram mesh;
    SkyProgram sky;
    TextProgram text;
    GLuint emptyVao = 0;
    GLuint textVao = 0, textVbo = 0;
    GLuint atlasTextures[2] = {0, 0};
    render_internal::FontAtlas fonts[2];  // regular, bold
    bool fontsTried = false;
    std::unordered_set<Mesh::GpuCopy*> uploaded;
    render_internal::ParticlePass particles;

    std::vector<Camera*> cameras;
    std::vector<DrawItem> opaque, transparent;
    std::vector<std::uint8_t> scratch;
    std::vector<float> textVertices;
    Stats stats;
    bool loggedNoCamera = false;
    bool loggedGlError = false;

    static Impl* s_Active;

    void Init();
    void Shutdown();
    void LoadFonts();
    void Upload(const Mesh& m);
    static void ReleaseMesh(Mesh::GpuCopy& copy);

    void RenderCamera(Camera& cam, int width, int height);
    void DrawSky(const Material& skyMat, const mat4& view, const mat4& proj);
    void SetViewUniforms(const View& v);
    void DrawRenderer(const MeshRenderer& r);
    void DrawLabels(const View& v);
};

Renderer::Impl* Renderer::Impl::s_Active = nullptr;

void Renderer::Impl::ReleaseMesh(Mesh::GpuCopy& copy) {
    if (s_Active) s_Active->uploaded.erase(&copy);
    glDeleteVertexArrays(1, &copy.vertexArray);
    glDeleteBuffers(1, &copy.vertexBuffer);
    glDeleteBuffers(1, &copy.indexBuffer);
    copy = Mesh::GpuCopy{};
}

void Renderer::Impl::Init() {
    mesh.id = LinkProgram(render_internal::shaders::kMeshVertex, render_internal::shaders::kMeshFragment, "mesh");
    sky.id = LinkProgram(render_internal::shaders::kSkyVertex, render_internal::shaders::kSkyFragment, "sky");
    text.id = LinkProgram(render_internal::shaders::kTextVertex, render_internal::shaders::kTextFragment, "label");
    if (!mesh.id || !sky.id || !text.id) return;
    mesh.Locate();
    sky.Locate();
    text.Locate();
    glGenVertexArrays(1, &emptyVao);
    glGenVertexArrays(1, &textVao);
    glGenBuffers(1, &textVbo);
    glBindVertexArray(textVao);
    glBindBuffer(GL_ARRAY_BUFFER, textVbo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, 4 * sizeof(float), nullptr);
    glBindVertexArray(0);
    s_Active = this;
    render_internal::g_ReleaseMeshGpu = &ReleaseMesh;
    ready = true;
}

void Renderer::Impl::Shutdown() {
    if (contextGone) return;
    contextGone = true;
    for (Mesh::GpuCopy* copy : uploaded) {
        glDeleteVertexArrays(1, &copy->vertexArray);
        glDeleteBuffers(1, &copy->vertexBuffer);
        glDeleteBuffers(1, &copy->indexBuffer);
        *copy = Mesh::GpuCopy{};
    }
    uploaded.clear();
    particles.Shutdown();
    if (s_Active == this) {
        s_Active = nullptr;
        render_internal::g_ReleaseMeshGpu = nullptr;
    }
    glDeleteProgram(mesh.id);
    glDeleteProgram(sky.id);
    glDeleteProgram(text.id);
    glDeleteVertexArrays(1, &emptyVao);
    glDeleteVertexArrays(1, &textVao);
    glDeleteBuffers(1, &textVbo);
    glDeleteTextures(2, atlasTextures);
    ready = false;
}

void Renderer::Impl::LoadFonts() {
    fontsTried = true;
    const char* files[2] = {"/fonts/DejaVuSans.ttf", "/fonts/DejaVuSans-Bold.ttf"};
    glGenTextures(2, atlasTextures);
    for (int i = 0; i < 2; ++i) {
        if (!fonts[i].Load(Files::AssetsPath() + files[i])) continue;
        glBindTexture(GL_TEXTURE_2D, atlasTextures[i]);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, fonts[i].GetSize(), fonts[i].GetSize(), 0, GL_RED, GL_UNSIGNED_BYTE, fonts[i].GetPixels().data());
        glGenerateMipmap(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 3);  // the glyphs' padding lasts three halvings
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
}

void Renderer::Impl::Upload(const Mesh& m) {
    Mesh::GpuCopy& g = m.Gpu();
    if (g.vertexArray && g.version == m.GetVersion()) return;
    if (!g.vertexArray) {
        glGenVertexArrays(1, &g.vertexArray);
        glGenBuffers(1, &g.vertexBuffer);
        glGenBuffers(1, &g.indexBuffer);
        uploaded.insert(&g);
        glBindVertexArray(g.vertexArray);
        glBindBuffer(GL_ARRAY_BUFFER, g.vertexBuffer);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.indexBuffer);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, kVertexStride, reinterpret_cast<const void*>(0));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, kVertexStride, reinterpret_cast<const void*>(12));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, kVertexStride, reinterpret_cast<const void*>(24));
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, kVertexStride, reinterpret_cast<const void*>(32));
    } else {
        glBindVertexArray(g.vertexArray);
        glBindBuffer(GL_ARRAY_BUFFER, g.vertexBuffer);
    }
    const MeshData& d = m.GetData();
    const std::size_t n = d.positions.size();
    scratch.resize(n * kVertexStride);
    for (std::size_t i = 0; i < n; ++i) {
        std::uint8_t* v = scratch.data() + i * kVertexStride;
        std::memcpy(v, &d.positions[i], 12);
        std::memcpy(v + 12, &d.normals[i], 12);
        const vec2 uv = d.uvs.empty() ? vec2(0) : d.uvs[i];
        std::memcpy(v + 24, &uv, 8);
        const Color c = d.colors.empty() ? Color::White() : d.colors[i];
        const float ch[4] = {c.r, c.g, c.b, c.a};
        for (int k = 0; k < 4; ++k) v[32 + k] = static_cast<std::uint8_t>(std::lround(std::clamp(ch[k], 0.f, 1.f) * 255.f));
    }
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(scratch.size()), scratch.data(), GL_STATIC_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(d.indices.size() * sizeof(std::uint32_t)), d.indices.data(), GL_STATIC_DRAW);
    g.indexCount = static_cast<std::int32_t>(d.indices.size());
    g.version = m.GetVersion();
}

void Renderer::Impl::SetViewUniforms(const View& v) {
    glUniformMatrix4fv(mesh.viewProj, 1, GL_FALSE, &v.viewProj[0][0]);
    SetColor3(mesh.ambient, v.ambient);
    glUniform3fv(mesh.lightDir, 1, &v.lightDir.x);
    SetColor3(mesh.lightColor, v.lightColor);
    glUniform3fv(mesh.cameraPos, 1, &v.cameraPos.x);
    glUniform1i(mesh.fogOn, v.fog ? 1 : 0);
    SetColor3(mesh.fogColor, v.fogColor);
    glUniform2fv(mesh.fogRange, 1, &v.fogRange.x);
}

void Renderer::Impl::DrawSky(const Material& skyMat, const mat4& view, const mat4& proj) {
    auto color = [&skyMat](int id, Color def) {
        const Color* c = skyMat.m_Colors.Find(id);
        return c ? *c : def;
    };
    auto value = [&skyMat](int id, float def) {
        const float* f = skyMat.m_Floats.Find(id);
        return f ? *f : def;
    };
    mat4 rotationOnly = view;
    rotationOnly[3] = vec4(0, 0, 0, 1);
    const mat4 inv = glm::inverse(proj * rotationOnly);
    glUseProgram(sky.id);
    glUniformMatrix4fv(sky.invViewProj, 1, GL_FALSE, &inv[0][0]);
    SetColor3(sky.top, color(props::TopColor(), Color(0.15f, 0.55f, 0.95f)));
    SetColor3(sky.bottom, color(props::BottomColor(), Color(0.85f, 0.93f, 1.f)));
    glUniform1f(sky.intensity, value(props::Intensity(), 1.f));
    glUniform1f(sky.saturation, value(props::Saturation(), 1.f));
    glUniform1f(sky.horizon, value(props::HorizonHeight(), 0.f));
    glUniform1f(sky.height, value(props::GradientHeight(), 0.4f));
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);  // the screen triangle's winding is not the meshes'
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    glBindVertexArray(emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
    ++stats.drawCalls;
}

void Renderer::Impl::DrawRenderer(const MeshRenderer& r) {
    const Mesh& m = *r.GetMesh();
    Upload(m);
    if (m.Gpu().indexCount == 0) return;
    const Material& mat = r.GetRenderMaterial();
    auto color = [&r](int id, const Color& def) { return r.GetRenderColor(id, def); };
    auto value = [&r](int id, float def) { return r.GetRenderFloat(id, def); };

    const mat4& model = r.GetTransform().LocalToWorld();
    const glm::mat3 linear(model);
    if (std::abs(glm::determinant(linear)) < 1e-12f) return;  // squashed flat: nothing to see
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(linear));
    glUniformMatrix4fv(mesh.model, 1, GL_FALSE, &model[0][0]);
    glUniformMatrix3fv(mesh.normalMatrix, 1, GL_FALSE, &normalMatrix[0][0]);
    glUniform1f(mesh.bulk, r.GetRenderBulk());

    int mode = 0;
    Color base = color(props::BaseColor(), Color::White());
    switch (mat.m_Shader) {
        case ShaderKind::Lit: mode = 0; break;
        case ShaderKind::Unlit:
        case ShaderKind::Sky: mode = 1; break;
        case ShaderKind::Fill: {
            mode = 2;
            const mat4 fillSpace = r.GetFillSpace().WorldToLocal();
            glUniformMatrix4fv(mesh.fillSpace, 1, GL_FALSE, &fillSpace[0][0]);
            SetColor4(mesh.emptyColor, color(props::EmptyColor(), Color(0.25f, 0.25f, 0.25f, 1)));
            glUniform1f(mesh.percent, value(props::Percent(), 1.f));
            const int axisIndex = std::clamp(static_cast<int>(std::lround(value(props::FillAxis(), 1.f))), 0, 2);
            const vec3 fillAxis(axisIndex == 0, axisIndex == 1, axisIndex == 2);
            glUniform3fv(mesh.fillAxis, 1, &fillAxis.x);
            break;
        }
        case ShaderKind::VerticalFog:
            mode = 3;
            base = color(props::FogPlaneColor(), base);
            glUniform1f(mesh.density, value(props::FogPlaneDensity(), 0.05f));
            break;
    }
    glUniform1i(mesh.mode, mode);
    SetColor4(mesh.color, base);
    if (mat.m_DoubleSided) glDisable(GL_CULL_FACE);
    else glEnable(GL_CULL_FACE);
    glBindVertexArray(m.Gpu().vertexArray);
    glDrawElements(GL_TRIANGLES, m.Gpu().indexCount, GL_UNSIGNED_INT, nullptr);
    ++stats.drawCalls;
}

void Renderer::Impl::RenderCamera(Camera& cam, int width, int height) {
    cam.NotifyPreRender();  // may change the fog (a camera that renders without it)
    if (!cam.IsActiveAndEnabled()) return;

    const mat4 view = cam.GetViewMatrix();
    const mat4 proj = cam.GetProjectionMatrix(static_cast<float>(width) / static_cast<float>(std::max(1, height)));
    View v;
    v.viewProj = proj * view;
    v.planes = FrustumPlanes(v.viewProj);
    v.cameraPos = cam.GetTransform().GetPosition();
    v.cameraRot = cam.GetTransform().GetRotation();
    const RenderSettings* settings = RenderSettings::GetActive();
    if (settings) {
        v.ambient = settings->m_AmbientLight;
        v.fog = settings->m_Fog;
        v.fogColor = settings->m_FogColor;
        v.fogRange = vec2(settings->m_FogStart, settings->m_FogEnd);
    }
    if (const Light* light = Light::GetMain()) {
        v.lightDir = light->GetTransform().Forward();
        v.lightColor = Color(light->m_Color.r * light->m_Intensity, light->m_Color.g * light->m_Intensity, light->m_Color.b * light->m_Intensity);
    }

    // Clear, then the sky behind everything.
    const Material* skyMat = settings ? settings->m_SkyMaterial.Get() : nullptr;
    switch (cam.m_ClearFlags) {
        case CameraClear::Sky:
            if (skyMat) {
                glClearColor(cam.m_BackgroundColor.r, cam.m_BackgroundColor.g, cam.m_BackgroundColor.b, 1);
                glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
                DrawSky(*skyMat, view, proj);
                break;
            }
            [[fallthrough]];
        case CameraClear::SolidColor:
            glClearColor(cam.m_BackgroundColor.r, cam.m_BackgroundColor.g, cam.m_BackgroundColor.b, 1);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            break;
        case CameraClear::DepthOnly: glClear(GL_DEPTH_BUFFER_BIT); break;
        case CameraClear::Nothing: break;
    }

    opaque.clear();
    transparent.clear();
    for (const MeshRenderer* r : render_internal::RenderRegistry::Get().renderers) {
        const auto& meshPtr = r->GetMesh();
        if (!meshPtr || meshPtr->GetTriangleCount() == 0 || !cam.m_CullingMask.Contains(r->GetGameObject().GetLayer())) continue;
        const Mesh& m = *meshPtr;
        const mat4& model = r->GetTransform().LocalToWorld();
        const vec3 centre = vec3(model * vec4(m.GetBoundsCentre(), 1));
        const float scale = std::max({glm::length(vec3(model[0])), glm::length(vec3(model[1])), glm::length(vec3(model[2]))});
        const float radius = m.GetBoundsRadius() * scale + std::abs(r->GetRenderBulk());
        if (!SphereVisible(v.planes, centre, radius)) {
            ++stats.culled;
            continue;
        }
        const float distance = glm::distance(centre, v.cameraPos);
        const Material& mat = r->GetRenderMaterial();
        if (mat.m_Shader == ShaderKind::Sky) continue;
        (mat.IsTransparent() ? transparent : opaque).push_back({r, distance, false});
    }
    for (const TextLabel* label : render_internal::RenderRegistry::Get().labels) {
        if (label->m_Text.empty() || !cam.m_CullingMask.Contains(label->GetGameObject().GetLayer())) continue;
        const vec3 p = label->GetTransform().GetPosition();
        if (!SphereVisible(v.planes, p, std::abs(label->m_FontSize) * 0.5f * static_cast<float>(label->m_Text.size()))) continue;
        transparent.push_back({label, glm::distance(p, v.cameraPos), true});
    }
    // Opaque front to back (the depth test then skips hidden pixels early), see-through back to front.
    std::sort(opaque.begin(), opaque.end(), [](const DrawItem& a, const DrawItem& b) { return a.distance < b.distance; });
    std::sort(transparent.begin(), transparent.end(), [](const DrawItem& a, const DrawItem& b) { return a.distance > b.distance; });

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glFrontFace(GL_CW);  // outward faces wind clockwise on screen in the world's left-handed frame
    glCullFace(GL_BACK);
    glUseProgram(mesh.id);
    SetViewUniforms(v);
    for (const DrawItem& item : opaque) DrawRenderer(*static_cast<const MeshRenderer*>(item.item));

    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    DrawLabels(v);
    stats.drawCalls += particles.Draw({v.viewProj, v.cameraPos, v.cameraRot, cam.m_CullingMask, v.planes, v.fog, v.fogColor, v.fogRange});
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glEnable(GL_CULL_FACE);
    glBindVertexArray(0);
    cam.NotifyPostRender();
}

void Renderer::Impl::DrawLabels(const View& v) {
    // Lay out every label that shows and upload their quads in one buffer.
    textVertices.clear();
    bool anyLabel = false;
    for (const DrawItem& item : transparent) {
        if (!item.isLabel) continue;
        anyLabel = true;
        const auto* label = static_cast<const TextLabel*>(item.item);
        TextLabel::Layout& layout = label->GetLayoutCache();
        if (!layout.valid || layout.text != label->m_Text || layout.alignment != label->m_Alignment || layout.bold != label->m_Bold) {
            if (!fontsTried) LoadFonts();
            fonts[label->m_Bold ? 1 : 0].Layout(label->m_Text, label->m_Alignment, layout.vertices);
            layout.text = label->m_Text;
            layout.alignment = label->m_Alignment;
            layout.bold = label->m_Bold;
            layout.valid = true;
        }
        textVertices.insert(textVertices.end(), layout.vertices.begin(), layout.vertices.end());
    }
    if (anyLabel) {
        glBindBuffer(GL_ARRAY_BUFFER, textVbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(textVertices.size() * sizeof(float)), textVertices.data(), GL_STREAM_DRAW);
    }

    GLint first = 0;
    bool meshProgram = true;
    for (const DrawItem& item : transparent) {
        if (!item.isLabel) {
            if (!meshProgram) {
                glUseProgram(mesh.id);
                meshProgram = true;
            }
            DrawRenderer(*static_cast<const MeshRenderer*>(item.item));
            continue;
        }
        const auto* label = static_cast<const TextLabel*>(item.item);
        const auto count = static_cast<GLint>(label->GetLayoutCache().vertices.size() / 4);
        const int font = label->m_Bold ? 1 : 0;
        if (count == 0 || !fonts[font].IsLoaded()) {
            first += count;
            continue;
        }
        if (meshProgram) {
            glUseProgram(text.id);
            glUniformMatrix4fv(text.viewProj, 1, GL_FALSE, &v.viewProj[0][0]);
            glUniform3fv(text.cameraPos, 1, &v.cameraPos.x);
            glUniform1i(text.fogOn, v.fog ? 1 : 0);
            SetColor3(text.fogColor, v.fogColor);
            glUniform2fv(text.fogRange, 1, &v.fogRange.x);
            glUniform1i(text.atlas, 0);
            glActiveTexture(GL_TEXTURE0);
            glBindVertexArray(textVao);
            glDisable(GL_CULL_FACE);
            meshProgram = false;
        }
        const Transform& t = label->GetTransform();
        const quat rotation = label->m_FaceCamera ? v.cameraRot : t.GetRotation();
        const vec3 scale = t.GetLossyScale() * label->m_FontSize;
        const mat4 model = glm::translate(mat4(1), t.GetPosition()) * glm::mat4_cast(rotation) * glm::scale(mat4(1), vec3(scale.x, scale.y, 1));
        glUniformMatrix4fv(text.model, 1, GL_FALSE, &model[0][0]);
        SetColor4(text.color, label->m_Color);
        glBindTexture(GL_TEXTURE_2D, atlasTextures[font]);
        glDrawArrays(GL_TRIANGLES, first, count);
        ++stats.drawCalls;
        first += count;
    }
}

// --- the system ----------------------------------------------------------------------------------

Renderer::Renderer() : m_Impl(std::make_unique<Impl>()) {
    Window* window = Window::Get();
    if (!window) {
        Log::Error("renderer: there is no window (headless runs have no renderer)");
        return;
    }
    m_Impl->Init();
    Impl* impl = m_Impl.get();
    m_Impl->shutdownListener = window->AddShutdownListener([impl] { impl->Shutdown(); });
    m_Impl->cameras.reserve(8);
}

Renderer::~Renderer() {
    if (!m_Impl->contextGone) {
        if (Window* window = Window::Get()) window->RemoveShutdownListener(m_Impl->shutdownListener);
        m_Impl->Shutdown();
    }
}

Renderer* Renderer::Get() { return World::HasCurrent() ? World::Current().FindSystem<Renderer>() : nullptr; }
const Renderer::Stats& Renderer::GetStats() const { return m_Impl->stats; }
bool Renderer::IsReady() const { return m_Impl->ready; }

void Renderer::Render() {
    Impl& r = *m_Impl;
    if (!r.ready) return;
    const Window* window = Window::Get();
    if (!window) return;
    r.stats = Stats{};
    glViewport(0, 0, window->GetWidth(), window->GetHeight());

    // By depth, keeping the enable order among equals (an insertion sort: a few cameras, no allocation).
    r.cameras.assign(render_internal::RenderRegistry::Get().cameras.begin(), render_internal::RenderRegistry::Get().cameras.end());
    for (std::size_t i = 1; i < r.cameras.size(); ++i)
        for (std::size_t j = i; j > 0 && r.cameras[j]->m_Depth < r.cameras[j - 1]->m_Depth; --j) std::swap(r.cameras[j], r.cameras[j - 1]);
    if (r.cameras.empty()) {
        if (!r.loggedNoCamera) Log::Warning("renderer: no camera is enabled; the screen stays black");
        r.loggedNoCamera = true;
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        return;
    }
    for (Camera* cam : r.cameras) {
        r.RenderCamera(*cam, window->GetWidth(), window->GetHeight());
        ++r.stats.cameras;
    }
    if (const GLenum err = glGetError(); err != GL_NO_ERROR && !r.loggedGlError) {
        Log::Error("renderer: OpenGL error " + std::to_string(err) + " in a frame (reported once)");
        r.loggedGlError = true;
    }
}

}  // namespace engine
