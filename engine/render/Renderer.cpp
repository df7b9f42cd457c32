/*
 * Draws the world's registered meshes, instanced copies, labels and particles with OpenGL, once
 * per enabled camera. For each camera the frame builds a View, clears, culls objects into an
 * opaque and a transparent list, uploads their instance data in one buffer, then draws the opaque
 * list, the transparent list and the particles. Mesh data reaches the GPU lazily, at the first
 * draw after it changes. Program and culling state are shadowed to skip repeated GL calls, so code
 * that changes them directly must update or reset the shadow. GL objects must be freed while the
 * window's context still exists.
 */
#include "engine/render/Renderer.h"

#include "engine/render/internal/GL.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <unordered_set>
#include <vector>

#include "engine/core/Files.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/InstancedMeshRenderer.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/TextLabel.h"
#include "engine/render/Window.h"
#include "engine/render/internal/DrawBatches.h"
#include "engine/render/internal/FontAtlas.h"
#include "engine/render/internal/GlPrograms.h"
#include "engine/render/internal/ParticlePass.h"
#include "engine/render/internal/RenderRegistry.h"

namespace engine {

using render_internal::BatchKey;
using render_internal::DrawBatches;
using render_internal::InstanceData;
using render_internal::shaders::Program;

namespace {

void SetColor3(GLint loc, const Color& c) { glUniform3f(loc, c.r, c.g, c.b); }
void SetColor4(GLint loc, const Color& c) { glUniform4f(loc, c.r, c.g, c.b, c.a); }

/// What one camera sees this frame, the same for every draw.
struct View {
    mat4 viewProj{1};
    vec3 cameraPos{0};
    vec3 cameraForward{0, 0, 1};
    quat cameraRot = kIdentityRotation;
    Color ambient{0.5f, 0.5f, 0.5f, 1};
    vec3 lightDir{0, -1, 0};
    Color lightColor{0, 0, 0, 1};
    // Handed to the particle pass; the surface and text programs get only fogRange, which is
    // pushed far out when fog is off.
    bool fog = false;
    Color fogColor;
    vec2 fogRange{30, 70};  // without fog: beyond any view
    std::array<vec4, 6> planes{};
    bool orthographic = false;
    float pixelsPerUnit = 1;  // on screen, per world unit at a view depth of 1 (orthographic: at any depth)
    float nearClip = 0.3f;
    std::uint64_t stamp = 0;  // tells one camera's view from the next
};

// Takes the six clip planes from the rows of the view-projection matrix. A point is inside when -w
// <= x <= w, so w + x >= 0 gives row 3 plus row 0 as the left plane, and so on for the others. The
// matrix is indexed column first, hence m[column][i] for a row.
std::array<vec4, 6> FrustumPlanes(const mat4& m) {
    auto row = [&m](int i) { return vec4(m[0][i], m[1][i], m[2][i], m[3][i]); };
    std::array<vec4, 6> p = {row(3) + row(0), row(3) - row(0), row(3) + row(1), row(3) - row(1), row(3) + row(2), row(3) - row(2)};
    // Unit normals make dot(normal, point) + w a distance in world units, which SphereVisible
    // compares with a radius. The floor avoids dividing by zero for a degenerate matrix.
    for (vec4& plane : p) plane /= std::max(glm::length(vec3(plane)), 1e-12f);
    return p;
}

// Planes face inward, so a sphere is rejected once it lies wholly behind one of them: with radius
// 2, a distance of -3 rejects it and -1 keeps it. The test may keep a sphere just outside a
// corner.
bool SphereVisible(const std::array<vec4, 6>& planes, const vec3& c, float r) {
    for (const vec4& p : planes)
        if (glm::dot(vec3(p), c) + p.w < -r) return false;
    return true;
}

/// The largest scale a matrix gives any axis.
float MaxScale(const mat4& m) {
    // Compares squared column lengths and takes a single root. Callers multiply a mesh's bounding
    // radius by this so that uneven scaling does not shrink the sphere below the mesh.
    return std::sqrt(std::max({glm::dot(vec3(m[0]), vec3(m[0])), glm::dot(vec3(m[1]), vec3(m[1])), glm::dot(vec3(m[2]), vec3(m[2]))}));
}

// Upload packs vertices by hand at offsets 0, 12, 24 and 32, and its attribute pointers repeat
// those numbers, so a layout change must touch all of them.
constexpr std::size_t kVertexStride = 36;  // position 3f, normal 3f, uv 2f, colour 4ub
// Locations 0 to 3 belong to the mesh's own vertex data.
constexpr GLuint kFirstInstanceAttribute = 4;
// Instance data is fed to the shader as consecutive vec4 attributes, so InstanceData must stay a
// whole number of vec4s with no other layout inside.
constexpr GLuint kInstanceAttributes = sizeof(InstanceData) / sizeof(vec4);

// Sky shares the Unlit case only to complete the switch; both collecting methods skip sky
// materials before asking for a program.
Program ProgramFor(ShaderKind kind) {
    switch (kind) {
        case ShaderKind::Lit: return Program::Lit;
        case ShaderKind::Fill: return Program::Fill;
        case ShaderKind::VerticalFog: return Program::FogSheet;
        case ShaderKind::Unlit:
        case ShaderKind::Sky: break;
    }
    return Program::Unlit;
}

// A batch key's state: the program and whether back faces are drawn too.
constexpr std::uint32_t kDoubleSided = 1u << 8;
// The program number sits in the low 8 bits and the double-sided flag in bit 8, so program numbers
// must stay below 256. Equal states can then share a batch.
std::uint32_t StateOf(Program program, bool doubleSided) { return static_cast<std::uint32_t>(program) | (doubleSided ? kDoubleSided : 0u); }
Program ProgramOf(std::uint32_t state) { return static_cast<Program>(state & 0xFFu); }

// Items of the see-through list that are not meshes: labels, and instanced renderers.
enum class OtherKind : std::uint32_t { Label = 0, Instanced = 1u << 30 };

}  // namespace

// --- the renderer ------------------------------------------------------------------------------

struct Renderer::Impl {
    // Set at the very end of a successful Init; while false, Render returns at once.
    bool ready = false;
    // Set on the first Shutdown, which makes a second call do nothing and tells the destructor
    // that the window's listener has already run.
    bool contextGone = false;
    int shutdownListener = 0;
    std::array<render_internal::SurfaceProgram, 4> surfaces;  // by Program, up to FogSheet
    render_internal::SkyProgram sky;
    render_internal::TextProgram text;
    GLuint emptyVao = 0;
    GLuint textVao = 0, textVbo = 0;
    GLuint instanceVbo = 0;
    GLuint atlasTextures[2] = {0, 0};
    render_internal::FontAtlas fonts[2];  // regular, bold
    // Stays set even when a font fails to load, so the files are not tried again for each new
    // label.
    bool fontsTried = false;
    // The mesh copies that currently own GL objects. These are raw pointers into meshes, so an
    // entry must be erased through ReleaseMesh before its mesh goes away.
    std::unordered_set<Mesh::GpuCopy*> uploaded;
    render_internal::ParticlePass particles;
    Settings settings;

    std::vector<Camera*> cameras;
    // Refilled for each camera and kept until the next one, because drawing reads their instance
    // counts to work out buffer offsets.
    DrawBatches opaque, transparent;
    std::vector<const TextLabel*> labels;                  // this camera's, by the index in their keys
    struct InstancedRun {
        const InstancedMeshRenderer* renderer;
        std::uint32_t state;         // as a batch key's
        std::uint32_t first, count;  // into `extra`
    };
    std::vector<InstancedRun> instancedRuns;               // this camera's, by the index in their keys
    std::vector<InstanceData> extra;                       // instanced renderers' copies
    // Kept between uploads so that its capacity is reused.
    std::vector<std::uint8_t> scratch;
    std::vector<float> textVertices;
    std::vector<GLint> labelFirst;                         // where each label's quads start in the text buffer
    Stats stats;
    // Counts up for every camera and is not reset between frames, so a stamp remembered by a
    // program cannot match a later view.
    std::uint64_t viewStamp = 0;
    // The program last bound through this class; 0 means unknown and forces the next bind.
    GLuint currentProgram = 0;
    // 0 is culling off, 1 is on, -1 makes the next SetCulling issue its call whatever it wants.
    int cullFace = -1;  // unknown
    bool loggedNoCamera = false;
    bool loggedGlError = false;

    // The release hook is a plain function pointer without an instance, so it finds the renderer's
    // bookkeeping through this.
    static Impl* s_Active;

    void Init();
    void Shutdown();
    void LoadFonts();
    void Upload(const Mesh& m);
    static void ReleaseMesh(Mesh::GpuCopy& copy);

    void RenderCamera(Camera& cam, int width, int height);
    void DrawSky(const Material& skyMat, const mat4& view, const mat4& proj);
    void Collect(const Camera& cam, const View& v);
    static bool FillInstance(InstanceData& inst, const MeshRenderer& r, Program program);
    void CollectInstanced(const Camera& cam, const View& v);
    void UploadInstances();
    void UseSurfaceProgram(Program program, const View& v);
    void SetCulling(bool doubleSided);
    void DrawInstances(const Mesh& mesh, std::uint32_t state, GLintptr offset, std::uint32_t count, const View& v);
    void DrawList(const DrawBatches& list, GLintptr base, const View& v);
    void PrepareLabels();
    void DrawLabel(std::uint32_t index, const View& v);
};

Renderer::Impl* Renderer::Impl::s_Active = nullptr;

// Frees one mesh's GL objects, called through the hook that Init installs. The copy leaves the
// uploaded set first, so Shutdown will not later follow a pointer to it.
void Renderer::Impl::ReleaseMesh(Mesh::GpuCopy& copy) {
    if (s_Active) s_Active->uploaded.erase(&copy);
    glDeleteVertexArrays(1, &copy.vertexArray);
    glDeleteBuffers(1, &copy.vertexBuffer);
    glDeleteBuffers(1, &copy.indexBuffer);
    copy = Mesh::GpuCopy{};
}

// Builds all programs and the shared GL objects. On any build failure it returns early with ready
// still false and the mesh release hook not installed.
void Renderer::Impl::Init() {
    bool built = true;
    for (std::size_t i = 0; i < surfaces.size(); ++i) {
        surfaces[i].id = render_internal::BuildProgram(static_cast<Program>(i));
        built = built && surfaces[i].id;
    }
    sky.id = render_internal::BuildProgram(Program::Sky);
    text.id = render_internal::BuildProgram(Program::Text);
    if (!built || !sky.id || !text.id) return;
    for (auto& s : surfaces) s.Locate();
    sky.Locate();
    text.Locate();
    glGenVertexArrays(1, &emptyVao);
    glGenVertexArrays(1, &textVao);
    glGenBuffers(1, &textVbo);
    glGenBuffers(1, &instanceVbo);
    // The vertex array remembers textVbo by name, so PrepareLabels can replace the buffer's
    // contents each time without repeating this setup. A text vertex is four floats.
    glBindVertexArray(textVao);
    glBindBuffer(GL_ARRAY_BUFFER, textVbo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, 4 * sizeof(float), nullptr);
    glBindVertexArray(0);
    s_Active = this;
    render_internal::g_ReleaseMeshGpu = &ReleaseMesh;
    ready = true;
}

// Runs from the window's shutdown listener or from the destructor, whichever comes first, and
// needs the GL context to be current.
void Renderer::Impl::Shutdown() {
    if (contextGone) return;
    contextGone = true;
    // Meshes can outlive the renderer, so their copies are reset as well as deleted. A zero vertex
    // array makes a later Upload start afresh instead of using dead names.
    for (Mesh::GpuCopy* copy : uploaded) {
        glDeleteVertexArrays(1, &copy->vertexArray);
        glDeleteBuffers(1, &copy->vertexBuffer);
        glDeleteBuffers(1, &copy->indexBuffer);
        *copy = Mesh::GpuCopy{};
    }
    uploaded.clear();
    particles.Shutdown();
    // The hook is cleared only by the renderer that owns it, so one shutting down does not unhook
    // another.
    if (s_Active == this) {
        s_Active = nullptr;
        render_internal::g_ReleaseMeshGpu = nullptr;
    }
    for (auto& s : surfaces) glDeleteProgram(s.id);
    glDeleteProgram(sky.id);
    glDeleteProgram(text.id);
    glDeleteVertexArrays(1, &emptyVao);
    glDeleteVertexArrays(1, &textVao);
    glDeleteBuffers(1, &textVbo);
    glDeleteBuffers(1, &instanceVbo);
    glDeleteTextures(2, atlasTextures);
    ready = false;
}

// Fills one atlas texture per font, slot 0 regular and slot 1 bold, matching the index made from
// m_Bold. A font that fails to load is skipped here and its labels are skipped in DrawLabel.
void Renderer::Impl::LoadFonts() {
    fontsTried = true;
    const char* files[2] = {"/fonts/DejaVuSans.ttf", "/fonts/DejaVuSans-Bold.ttf"};
    glGenTextures(2, atlasTextures);
    for (int i = 0; i < 2; ++i) {
        if (!fonts[i].Load(Files::AssetsPath() + files[i])) continue;
        glBindTexture(GL_TEXTURE_2D, atlasTextures[i]);
        // Pixels are one byte each and rows are tightly packed. With GL's default alignment of 4,
        // a row of 510 pixels would be read as 512 bytes and the picture would slant.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, fonts[i].GetWidth(), fonts[i].GetHeight(), 0, GL_RED, GL_UNSIGNED_BYTE, fonts[i].GetPixels().data());
        fonts[i].ReleasePixels();  // the GPU keeps the only copy needed
        glGenerateMipmap(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 3);  // the glyphs' padding lasts three halvings
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
}

// Makes sure the GPU holds the mesh's current version. Attribute layout is set up once, on the
// first upload; a later version change replaces only the buffer contents. Positions and normals
// must have equal length, while uvs and colours may be empty.
void Renderer::Impl::Upload(const Mesh& m) {
    Mesh::GpuCopy& g = m.Gpu();
    // This early return binds nothing, so callers cannot rely on Upload leaving the mesh's vertex
    // array bound.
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
        // Per instance; where in the instance buffer is set for each draw.
        for (GLuint a = 0; a < kInstanceAttributes; ++a) {
            glEnableVertexAttribArray(kFirstInstanceAttribute + a);
            glVertexAttribDivisor(kFirstInstanceAttribute + a, 1);
        }
    } else {
        // The vertex array also holds the index buffer binding, but not the GL_ARRAY_BUFFER one,
        // so only the latter is bound again for the glBufferData below.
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
        // Clamping comes before the conversion so that bright colours do not wrap: 1.2 becomes
        // 255, and 0.5 gives 127.5, which rounds to 128.
        for (int k = 0; k < 4; ++k) v[32 + k] = static_cast<std::uint8_t>(std::lround(std::clamp(ch[k], 0.f, 1.f) * 255.f));
    }
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(scratch.size()), scratch.data(), GL_STATIC_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(d.indices.size() * sizeof(std::uint32_t)), d.indices.data(), GL_STATIC_DRAW);
    g.indexCount = static_cast<std::int32_t>(d.indices.size());
    // Matches the test at the top, so the next call returns early until the mesh's version moves
    // on.
    g.version = m.GetVersion();
}

// Fills the screen with the sky material's gradient before any mesh is drawn. A property the
// material does not set takes the default given beside it.
void Renderer::Impl::DrawSky(const Material& skyMat, const mat4& view, const mat4& proj) {
    auto color = [&skyMat](int id, Color def) {
        const Color* c = skyMat.m_Colors.Find(id);
        return c ? *c : def;
    };
    auto value = [&skyMat](int id, float def) {
        const float* f = skyMat.m_Floats.Find(id);
        return f ? *f : def;
    };
    // Dropping the camera's translation makes the inverse turn screen positions into pure
    // directions, so the sky does not shift as the camera moves.
    mat4 rotationOnly = view;
    rotationOnly[3] = vec4(0, 0, 0, 1);
    const mat4 inv = glm::inverse(proj * rotationOnly);
    glUseProgram(sky.id);
    currentProgram = sky.id;
    glUniformMatrix4fv(sky.invViewProj, 1, GL_FALSE, &inv[0][0]);
    SetColor3(sky.top, color(props::TopColor(), Color(0.15f, 0.55f, 0.95f)));
    SetColor3(sky.bottom, color(props::BottomColor(), Color(0.85f, 0.93f, 1.f)));
    glUniform1f(sky.intensity, value(props::Intensity(), 1.f));
    glUniform1f(sky.saturation, value(props::Saturation(), 1.f));
    glUniform1f(sky.horizon, value(props::HorizonHeight(), 0.f));
    glUniform1f(sky.height, value(props::GradientHeight(), 0.4f));
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);  // the screen triangle's winding is not the meshes'
    cullFace = 0;
    // With depth neither tested nor written, the sky covers the whole cleared screen yet leaves
    // the depth buffer clear, so anything drawn later lands in front.
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    // No attributes are enabled on this vertex array; the shader has to produce the three corners
    // itself.
    glBindVertexArray(emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
    ++stats.drawCalls;
}

// Writes one mesh renderer's transform, bulk and colours into an instance slot. On false the slot
// is not usable and the caller has to drop it.
bool Renderer::Impl::FillInstance(InstanceData& inst, const MeshRenderer& r, Program program) {
    if (!inst.SetTransform(r.GetTransform().LocalToWorld())) return false;  // squashed flat: nothing to see
    inst.SetBulk(r.GetRenderBulk());
    Color base = r.GetRenderColor(props::BaseColor(), Color::White());
    switch (program) {
        case Program::Fill: {
            // The fill level as a plane in the world: "past it" is dot(local point, axis) > percent
            // in the fill space, an affine function of the world point.
            const mat4 toLocal = r.GetFillSpace().WorldToLocal();
            // The material stores the axis as a float, so it is rounded and limited to 0, 1 or 2
            // before being used as an index.
            const int axisIndex = std::clamp(static_cast<int>(std::lround(r.GetRenderFloat(props::FillAxis(), 1.f))), 0, 2);
            const float percent = r.GetRenderFloat(props::Percent(), 1.f);
            // This picks the chosen axis's row of the matrix and subtracts the level. With an
            // identity fill space, axis 1 and percent 0.5 the plane is (0, 1, 0, -0.5): a point at
            // y = 0.7 gives 0.2, past the fill.
            inst.fillPlane = vec4(toLocal[0][axisIndex], toLocal[1][axisIndex], toLocal[2][axisIndex], toLocal[3][axisIndex] - percent);
            const Color empty = r.GetRenderColor(props::EmptyColor(), Color(0.25f, 0.25f, 0.25f, 1));
            inst.emptyColor = vec4(empty.r, empty.g, empty.b, empty.a);
            break;
        }
        case Program::FogSheet:
            // The ordinary base colour remains the fallback when no fog plane colour is set.
            base = r.GetRenderColor(props::FogPlaneColor(), base);
            // The density travels in the w of the second normal vector; CollectInstanced writes
            // the same slot.
            inst.normal[1].w = r.GetRenderFloat(props::FogPlaneDensity(), 0.05f);
            break;
        default: break;
    }
    inst.SetColor(base);
    return true;
}

// Rebuilds both draw lists for one camera. Each mesh passes the cheap layer and emptiness tests
// first, then the frustum test, then gets a level of detail and a batch. The sorts come last, once
// instanced runs and labels have joined the lists.
void Renderer::Impl::Collect(const Camera& cam, const View& v) {
    opaque.Clear();
    transparent.Clear();
    labels.clear();
    instancedRuns.clear();
    extra.clear();
    std::uint32_t unique = 0;
    for (const MeshRenderer* r : render_internal::RenderRegistry::Get().renderers) {
        const auto& meshPtr = r->GetMesh();
        if (!meshPtr || meshPtr->GetTriangleCount() == 0 || !cam.m_CullingMask.Contains(r->GetGameObject().GetLayer())) continue;
        const Mesh& m = *meshPtr;
        const mat4& model = r->GetTransform().LocalToWorld();
        const vec3 centre = vec3(model * vec4(m.GetBoundsCentre(), 1));
        // Bulk is added on top of the scaled radius, by magnitude, so a mesh that is swollen in
        // the shader is not culled while its edge still shows.
        const float radius = m.GetBoundsRadius() * MaxScale(model) + std::abs(r->GetRenderBulk());
        if (!SphereVisible(v.planes, centre, radius)) {
            ++stats.culled;
            continue;
        }
        const Material& mat = r->GetRenderMaterial();
        if (mat.m_Shader == ShaderKind::Sky) continue;
        const Mesh* drawn = &m;
        if (settings.levelOfDetail && !m.GetLods().empty()) {
            // Measures to the near side of the sphere and never less than the near plane, so the
            // division stays finite when the camera is inside it. Radius 2 with its centre 12
            // ahead and 500 pixels per unit gives a depth of 10 and a screen radius of 100 pixels.
            const float depth = std::max(glm::dot(centre - v.cameraPos, v.cameraForward) - radius, v.nearClip);
            drawn = &m.ForScreenRadius(radius * v.pixelsPerUnit / (v.orthographic ? 1.f : depth));
        }
        const Program program = ProgramFor(mat.m_Shader);
        // With instancing on, equal mesh and state share the third value 0 and so one batch. With
        // it off, each object gets its own number and is drawn alone.
        const BatchKey key{drawn, StateOf(program, mat.m_DoubleSided), settings.instancing ? 0u : ++unique};
        DrawBatches& list = mat.IsTransparent() ? transparent : opaque;
        // The slot is claimed before it is filled, so a flattened object must be taken off again.
        if (!FillInstance(list.Add(key, glm::distance(centre, v.cameraPos)), *r, program)) list.DropLast();
    }
    CollectInstanced(cam, v);
    for (const TextLabel* label : render_internal::RenderRegistry::Get().labels) {
        if (label->m_Text.empty() || !cam.m_CullingMask.Contains(label->GetGameObject().GetLayer())) continue;
        const vec3 p = label->GetTransform().GetPosition();
        // A rough bound that needs no text layout: half the font size per byte of text, so 10
        // characters at size 2 give a radius of 10.
        if (!SphereVisible(v.planes, p, std::abs(label->m_FontSize) * 0.5f * static_cast<float>(label->m_Text.size()))) continue;
        // A null mesh marks an entry that is not a mesh, and the state's low bits carry its index
        // in labels. The index is read before the push below, so it is the position this label
        // will take.
        transparent.Add({nullptr, static_cast<std::uint32_t>(OtherKind::Label) | static_cast<std::uint32_t>(labels.size()), 1},
                        glm::distance(p, v.cameraPos));
        labels.push_back(label);
    }
    // Near things first lets the depth test reject hidden pixels behind them; blending needs the
    // opposite order.
    opaque.SortFrontToBack();
    transparent.SortBackToFront();
}

// Appends each instanced renderer's copies to extra and enters the whole run in a list as a single
// item. Culling and sorting therefore treat a run as one object, not copy by copy.
void Renderer::Impl::CollectInstanced(const Camera& cam, const View& v) {
    for (const InstancedMeshRenderer* r : render_internal::RenderRegistry::Get().instanced) {
        const auto& meshPtr = r->GetMesh();
        if (!meshPtr || meshPtr->GetTriangleCount() == 0 || r->GetInstances().empty() ||
            !cam.m_CullingMask.Contains(r->GetGameObject().GetLayer()))
            continue;
        const Mesh& m = *meshPtr;
        const Material& mat = r->GetRenderMaterial();
        if (mat.m_Shader == ShaderKind::Sky) continue;
        const Program program = ProgramFor(mat.m_Shader);
        const Color tint = mat.m_Colors.Find(props::BaseColor()) ? *mat.m_Colors.Find(props::BaseColor()) : Color::White();
        const float density = mat.m_Floats.Find(props::FogPlaneDensity()) ? *mat.m_Floats.Find(props::FogPlaneDensity()) : 0.05f;
        const mat4 facing = glm::mat4_cast(v.cameraRot);
        const auto first = static_cast<std::uint32_t>(extra.size());
        vec3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
        float reach = 0;
        for (const InstancedMeshRenderer::Instance& copy : r->GetInstances()) {
            mat4 model = copy.transform;
            if (r->m_FaceCamera) {
                // The column lengths are the copy's scale. Facing the camera swaps only the
                // rotation; scale and position are kept.
                const vec3 scale(glm::length(vec3(model[0])), glm::length(vec3(model[1])), glm::length(vec3(model[2])));
                model = mat4(facing[0] * scale.x, facing[1] * scale.y, facing[2] * scale.z, model[3]);
            }
            InstanceData& inst = extra.emplace_back();
            if (!inst.SetTransform(model)) {
                extra.pop_back();
                continue;
            }
            inst.SetBulk(copy.bulk);
            inst.normal[1].w = density;
            inst.SetColor(Color(tint.r * copy.color.r, tint.g * copy.color.g, tint.b * copy.color.b, tint.a * copy.color.a));
            const vec3 at(model[3]);
            lo = glm::min(lo, at);
            hi = glm::max(hi, at);
            // The farthest any copy extends from its own origin: the offset to the mesh's bounds
            // centre, plus its scaled radius, plus bulk.
            reach = std::max(reach, m.GetBoundsRadius() * MaxScale(model) + glm::length(vec3(model * vec4(m.GetBoundsCentre(), 0))) +
                                        std::abs(copy.bulk));
        }
        const auto count = static_cast<std::uint32_t>(extra.size()) - first;
        const vec3 centre = (lo + hi) * 0.5f;
        // The sphere spans the box of origins plus the largest reach: copies at x = 0 and x = 10
        // with reach 1 give centre 5 and radius 6. The zero count is tested first because lo and
        // hi then still hold their extreme starting values.
        if (count == 0 || !SphereVisible(v.planes, centre, glm::length(hi - centre) + reach)) {
            // Takes back this run's copies so that the next run starts at the same index.
            extra.resize(first);
            ++stats.culled;
            continue;
        }
        // One item of its own in either list; its key says which run of copies it draws.
        const std::uint32_t state = static_cast<std::uint32_t>(OtherKind::Instanced) | static_cast<std::uint32_t>(instancedRuns.size());
        // The real program and culling state go here, since the key's state field is taken up by
        // the run's index.
        instancedRuns.push_back({r, StateOf(program, mat.m_DoubleSided), first, count});
        const BatchKey key{nullptr, state, 1};
        (mat.IsTransparent() ? transparent : opaque).Add(key, glm::distance(centre, v.cameraPos));
    }
}

// Packs the three instance arrays end to end: opaque, transparent, extra. DrawList and
// RenderCamera compute offsets from this order; with 3 opaque and 2 transparent instances, the
// transparent part starts at instance 3 and extra at 5. It must run after Collect has finished
// sorting.
void Renderer::Impl::UploadInstances() {
    const auto& a = opaque.GetInstances();
    const auto& b = transparent.GetInstances();
    const std::size_t total = (a.size() + b.size() + extra.size()) * sizeof(InstanceData);
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(total), nullptr, GL_STREAM_DRAW);  // a fresh store: no wait on the last frame
    GLintptr at = 0;
    const std::vector<InstanceData>* parts[] = {&a, &b, &extra};
    for (const std::vector<InstanceData>* part : parts) {
        const auto bytes = static_cast<GLsizeiptr>(part->size() * sizeof(InstanceData));
        if (bytes) glBufferSubData(GL_ARRAY_BUFFER, at, bytes, part->data());
        at += bytes;
    }
}

// Binds a surface program and gives it the camera's values. GL keeps uniforms with each program,
// so a program needs them once per view, even if others are bound in between; the stamp tells
// whether it already has them.
void Renderer::Impl::UseSurfaceProgram(Program program, const View& v) {
    render_internal::SurfaceProgram& p = surfaces[static_cast<std::size_t>(program)];
    if (currentProgram != p.id) {
        glUseProgram(p.id);
        currentProgram = p.id;
    }
    if (p.viewStamp == v.stamp) return;
    p.viewStamp = v.stamp;
    glUniformMatrix4fv(p.viewProj, 1, GL_FALSE, &v.viewProj[0][0]);
    glUniform3fv(p.cameraPos, 1, &v.cameraPos.x);
    SetColor3(p.fogColor, v.fogColor);
    glUniform2fv(p.fogRange, 1, &v.fogRange.x);
    // A negative location means the shader has no such uniform. The ambient one stands for the
    // whole group of lighting values.
    if (p.ambient >= 0) {
        SetColor3(p.ambient, v.ambient);
        glUniform3fv(p.lightDir, 1, &v.lightDir.x);
        SetColor3(p.lightColor, v.lightColor);
    }
}

void Renderer::Impl::SetCulling(bool doubleSided) {
    const int want = doubleSided ? 0 : 1;
    if (cullFace == want) return;
    if (doubleSided) glDisable(GL_CULL_FACE);
    else glEnable(GL_CULL_FACE);
    cullFace = want;
}

// Draws count copies of a mesh whose instance data begins at the byte offset given. Upload has to
// come first because it sets indexCount.
void Renderer::Impl::DrawInstances(const Mesh& mesh, std::uint32_t state, GLintptr offset, std::uint32_t count, const View& v) {
    Upload(mesh);
    const Mesh::GpuCopy& g = mesh.Gpu();
    if (g.indexCount == 0 || count == 0) return;
    UseSurfaceProgram(ProgramOf(state), v);
    SetCulling((state & kDoubleSided) != 0);
    glBindVertexArray(g.vertexArray);
    // An attribute pointer captures the buffer bound at that moment, and Upload may have left the
    // mesh's own vertex buffer bound. The pointers are set for every draw since each batch starts
    // elsewhere in the shared buffer.
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
    for (GLuint a = 0; a < kInstanceAttributes; ++a)
        glVertexAttribPointer(kFirstInstanceAttribute + a, 4, GL_FLOAT, GL_FALSE, sizeof(InstanceData),
                              reinterpret_cast<const void*>(offset + static_cast<GLintptr>(a * sizeof(vec4))));
    glDrawElementsInstanced(GL_TRIANGLES, g.indexCount, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(count));
    ++stats.drawCalls;
    stats.instances += static_cast<int>(count);
    // Counts every copy: 300 indices drawn 5 times add 500 triangles.
    stats.triangles += static_cast<long>(g.indexCount / 3) * count;
}

// Draws a list in its sorted order. The base is the byte offset of that list's own instances;
// instanced runs ignore it and read from the extra part behind both lists.
void Renderer::Impl::DrawList(const DrawBatches& list, GLintptr base, const View& v) {
    const GLintptr extraBase = static_cast<GLintptr>((opaque.GetInstances().size() + transparent.GetInstances().size()) * sizeof(InstanceData));
    for (const DrawBatches::Batch& b : list.GetBatches()) {
        if (b.key.mesh) {
            DrawInstances(*b.key.mesh, b.key.state, base + static_cast<GLintptr>(b.first * sizeof(InstanceData)), b.count, v);
            continue;
        }
        // Removing bit 30 leaves the index. A state of (1 << 30) | 2 is instanced run 2, while a
        // plain 2 is label 2.
        const std::uint32_t index = b.key.state & ~static_cast<std::uint32_t>(OtherKind::Instanced);
        if ((b.key.state & static_cast<std::uint32_t>(OtherKind::Instanced)) == 0) {
            DrawLabel(index, v);
            continue;
        }
        const InstancedRun& run = instancedRuns[index];
        const Mesh& mesh = *run.renderer->GetMesh();
        DrawInstances(mesh, run.state, extraBase + static_cast<GLintptr>(run.first * sizeof(InstanceData)), run.count, v);
    }
}

// A label's quads are laid out again only when its text, alignment or weight changes. Colour, size
// and placement are left out of that check because DrawLabel passes them as uniforms.
void Renderer::Impl::PrepareLabels() {
    // Lay out every label that shows and upload their quads in one buffer.
    textVertices.clear();
    labelFirst.clear();
    for (const TextLabel* label : labels) {
        TextLabel::Layout& layout = label->GetLayoutCache();
        if (!layout.valid || layout.text != label->m_Text || layout.alignment != label->m_Alignment || layout.bold != label->m_Bold) {
            if (!fontsTried) LoadFonts();
            fonts[label->m_Bold ? 1 : 0].Layout(label->m_Text, label->m_Alignment, layout.vertices);
            layout.text = label->m_Text;
            layout.alignment = label->m_Alignment;
            layout.bold = label->m_Bold;
            layout.valid = true;
        }
        // One entry is pushed per label, even for an empty layout, so this stays parallel to
        // labels. It counts vertices, not floats: after a label of 48 floats, the next starts at
        // vertex 12.
        labelFirst.push_back(static_cast<GLint>(textVertices.size() / 4));
        textVertices.insert(textVertices.end(), layout.vertices.begin(), layout.vertices.end());
    }
    if (labels.empty()) return;
    glBindBuffer(GL_ARRAY_BUFFER, textVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(textVertices.size() * sizeof(float)), textVertices.data(), GL_STREAM_DRAW);
}

// Draws one label from the buffer PrepareLabels filled, using the same index for labels and
// labelFirst.
void Renderer::Impl::DrawLabel(std::uint32_t index, const View& v) {
    const TextLabel* label = labels[index];
    const auto count = static_cast<GLint>(label->GetLayoutCache().vertices.size() / 4);
    const int font = label->m_Bold ? 1 : 0;
    if (count == 0 || !fonts[font].IsLoaded()) return;
    // Camera values are sent only when switching to the text program. That is enough because
    // RenderCamera resets currentProgram at its end, so the next camera's first label passes
    // through here again.
    if (currentProgram != text.id) {
        glUseProgram(text.id);
        currentProgram = text.id;
        glUniformMatrix4fv(text.viewProj, 1, GL_FALSE, &v.viewProj[0][0]);
        glUniform3fv(text.cameraPos, 1, &v.cameraPos.x);
        SetColor3(text.fogColor, v.fogColor);
        glUniform2fv(text.fogRange, 1, &v.fogRange.x);
        glUniform1i(text.atlas, 0);
        glActiveTexture(GL_TEXTURE0);
    }
    glBindVertexArray(textVao);
    // Culling is off for text, so labels can be seen from behind too.
    SetCulling(true);
    const Transform& t = label->GetTransform();
    const quat rotation = label->m_FaceCamera ? v.cameraRot : t.GetRotation();
    const vec3 scale = t.GetLossyScale() * label->m_FontSize;
    // Applied right to left: scale in the label's plane, then rotate, then move into place.
    const mat4 model = glm::translate(mat4(1), t.GetPosition()) * glm::mat4_cast(rotation) * glm::scale(mat4(1), vec3(scale.x, scale.y, 1));
    glUniformMatrix4fv(text.model, 1, GL_FALSE, &model[0][0]);
    SetColor4(text.color, label->m_Color);
    glBindTexture(GL_TEXTURE_2D, atlasTextures[font]);
    glDrawArrays(GL_TRIANGLES, labelFirst[index], count);
    ++stats.drawCalls;
}

// Renders one camera from start to finish. It expects the viewport to be set already and leaves
// depth writes on and blending off for the next camera.
void Renderer::Impl::RenderCamera(Camera& cam, int width, int height) {
    cam.NotifyPreRender();  // may change the fog (a camera that renders without it)
    // The callback above may have disabled the camera, so this is checked after it.
    if (!cam.IsActiveAndEnabled()) return;

    const mat4 view = cam.GetViewMatrix();
    // The floor on the height avoids a division by zero for a window with no height.
    const mat4 proj = cam.GetProjectionMatrix(static_cast<float>(width) / static_cast<float>(std::max(1, height)));
    View v;
    v.stamp = ++viewStamp;
    v.viewProj = proj * view;
    v.planes = FrustumPlanes(v.viewProj);
    v.cameraPos = cam.GetTransform().GetPosition();
    v.cameraRot = cam.GetTransform().GetRotation();
    v.cameraForward = cam.GetTransform().Forward();
    v.orthographic = cam.m_Orthographic;
    // The projection's vertical scale times half the height in pixels. A 90 degree vertical view
    // has scale 1, so a height of 1080 gives 540 pixels per unit at depth 1.
    v.pixelsPerUnit = proj[1][1] * static_cast<float>(height) * 0.5f;
    v.nearClip = std::max(cam.m_NearClip, 1e-3f);
    // Without fog both ends lie far beyond the scene, so shaders need no separate switch. They
    // differ so that the range between them is not zero.
    v.fogRange = vec2(1e9f, 2e9f);
    const RenderSettings* scene = RenderSettings::GetActive();
    if (scene) {
        v.ambient = scene->m_AmbientLight;
        v.fogColor = scene->m_FogColor;
        v.fog = scene->m_Fog;
        if (v.fog) v.fogRange = vec2(scene->m_FogStart, scene->m_FogEnd);
    }
    // Without a main light the View's default black light colour stays, leaving only ambient
    // light.
    if (const Light* light = Light::GetMain()) {
        v.lightDir = light->GetTransform().Forward();
        v.lightColor = Color(light->m_Color.r * light->m_Intensity, light->m_Color.g * light->m_Intensity, light->m_Color.b * light->m_Intensity);
    }

    // Clear, then the sky behind everything.
    const Material* skyMat = scene ? scene->m_SkyMaterial.Get() : nullptr;
    // A sky camera without a sky material falls through to the plain background colour. DepthOnly
    // keeps the picture of earlier cameras and draws over it.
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

    // The order matters: uploading needs the sorted lists, and label preparation needs the labels
    // that Collect gathered.
    Collect(cam, v);
    UploadInstances();
    PrepareLabels();

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glFrontFace(GL_CW);  // outward faces wind clockwise on screen in the world's left-handed frame
    glCullFace(GL_BACK);
    DrawList(opaque, 0, v);

    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // The depth test stays on, so opaque objects still hide see-through ones, but see-through
    // surfaces do not block each other.
    glDepthMask(GL_FALSE);
    DrawList(transparent, static_cast<GLintptr>(opaque.GetInstances().size() * sizeof(InstanceData)), v);
    // Particles come after the whole transparent list and blend over it, whatever their distance.
    stats.drawCalls += particles.Draw({v.viewProj, v.cameraPos, v.cameraRot, cam.m_CullingMask, v.planes, v.fog, v.fogColor, v.fogRange});
    currentProgram = 0;  // the particle pass binds its own program and faces
    cullFace = -1;
    // glClear obeys the depth mask, so leaving it off would stop the next camera from clearing its
    // depth.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    SetCulling(false);
    glBindVertexArray(0);
    cam.NotifyPostRender();
}

// --- the system ----------------------------------------------------------------------------------

Renderer::Renderer() : m_Impl(std::make_unique<Impl>()) {
    Window* window = Window::Get();
    // With no window Init is not run, so ready stays false and Render does nothing.
    if (!window) {
        Log::Error("renderer: there is no window (headless runs have no renderer)");
        return;
    }
    m_Impl->Init();
    Impl* impl = m_Impl.get();
    // Frees the GL objects when the window shuts down before this object does. The lambda holds a
    // raw pointer, so the destructor must remove it if it has not run yet.
    m_Impl->shutdownListener = window->AddShutdownListener([impl] { impl->Shutdown(); });
    m_Impl->cameras.reserve(8);
}

// If the window went first, the GL objects are already freed and nothing is left to do. Otherwise
// the listener is removed before Impl is destroyed, so the window cannot call into it later.
Renderer::~Renderer() {
    if (!m_Impl->contextGone) {
        if (Window* window = Window::Get()) window->RemoveShutdownListener(m_Impl->shutdownListener);
        m_Impl->Shutdown();
    }
}

Renderer* Renderer::Get() { return World::HasCurrent() ? World::Current().FindSystem<Renderer>() : nullptr; }
const Renderer::Stats& Renderer::GetStats() const { return m_Impl->stats; }
bool Renderer::IsReady() const { return m_Impl->ready; }
const Renderer::Settings& Renderer::GetSettings() const { return m_Impl->settings; }
void Renderer::SetSettings(const Settings& settings) { m_Impl->settings = settings; }

// Draws one frame: resets the counters, orders the cameras, renders each in turn and then checks
// for GL errors. It returns early without a ready renderer or a window.
void Renderer::Render() {
    Impl& r = *m_Impl;
    if (!r.ready) return;
    const Window* window = Window::Get();
    if (!window) return;
    r.stats = Stats{};
    // The shadowed state starts each frame as unknown, so the first program and culling requests
    // reach GL.
    r.currentProgram = 0;
    r.cullFace = -1;
    glViewport(0, 0, window->GetWidth(), window->GetHeight());

    // By depth, keeping the enable order among equals (an insertion sort: a few cameras, no allocation).
    r.cameras.assign(render_internal::RenderRegistry::Get().cameras.begin(), render_internal::RenderRegistry::Get().cameras.end());
    // Lower depths draw first and later cameras paint over them: depths 0, -1, 0 become -1, 0, 0.
    for (std::size_t i = 1; i < r.cameras.size(); ++i)
        for (std::size_t j = i; j > 0 && r.cameras[j]->m_Depth < r.cameras[j - 1]->m_Depth; --j) std::swap(r.cameras[j], r.cameras[j - 1]);
    // The screen is still cleared so that no stale picture shows; the warning is logged only the
    // first time.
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
    // The error is fetched every frame, even after the one report, which keeps an old flag from
    // lingering.
    if (const GLenum err = glGetError(); err != GL_NO_ERROR && !r.loggedGlError) {
        Log::Error("renderer: OpenGL error " + std::to_string(err) + " in a frame (reported once)");
        r.loggedGlError = true;
    }
}

}  // namespace engine
