/*
 * Draws the visible emitters' particles as camera-facing quads. Draw culls the emitters by layer
 * and bounding sphere, sorts them farthest first, writes all their quads into one vertex buffer
 * and issues one draw per emitter over its range. The buffer is filled and drawn in the same
 * m_Order sequence, which is what makes the ranges line up. Init runs on the first Draw that has
 * something to show, and Shutdown returns the pass to its unused state.
 */
#include "engine/render/internal/ParticlePass.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/internal/GL.h"
#include "engine/render/internal/GlPrograms.h"
#include "engine/render/internal/ParticleRegistry.h"

namespace engine::render_internal {

namespace {

constexpr int kFloatsPerVertex = 9;  // position 3, corner 2, colour 4

// Rejects a sphere only when it lies wholly behind one plane, which needs unit-length normals. At
// signed distance -3, radius 2 is culled and radius 4 is kept.
bool Visible(const std::array<vec4, 6>& planes, const vec3& c, float r) {
    for (const vec4& p : planes)
        if (glm::dot(vec3(p), c) + p.w < -r) return false;
    return true;
}

}  // namespace

bool ParticlePass::Init() {
    // Set before anything can fail, so a program that does not build is not tried again on every
    // frame.
    m_Tried = true;
    m_Program = BuildProgram(shaders::Program::Particle);
    if (!m_Program) return false;
    m_ViewProj = glGetUniformLocation(m_Program, "u_ViewProj");
    m_CameraPos = glGetUniformLocation(m_Program, "u_CameraPos");
    m_FogOn = glGetUniformLocation(m_Program, "u_FogOn");
    m_FogColor = glGetUniformLocation(m_Program, "u_FogColor");
    m_FogRange = glGetUniformLocation(m_Program, "u_FogRange");
    glGenVertexArrays(1, &m_Vao);
    glGenBuffers(1, &m_Vbo);
    glBindVertexArray(m_Vao);
    glBindBuffer(GL_ARRAY_BUFFER, m_Vbo);
    // 36 bytes per vertex, with the corner at byte 12 and the colour at byte 20. This has to match
    // the order in which Draw inserts the floats.
    const GLsizei stride = kFloatsPerVertex * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(5 * sizeof(float)));
    glBindVertexArray(0);
    m_Ready = true;
    return true;
}

void ParticlePass::Shutdown() {
    if (m_Program) glDeleteProgram(m_Program);
    if (m_Vao) glDeleteVertexArrays(1, &m_Vao);
    if (m_Vbo) glDeleteBuffers(1, &m_Vbo);
    m_Program = m_Vao = m_Vbo = 0;
    m_Ready = false;
    // Lets a later Draw set the pass up again, even after a failed try.
    m_Tried = false;
}

int ParticlePass::Draw(const ParticleView& view) {
    m_Order.clear();
    for (const ParticleEmitter* e : ParticleRegistry::Get().emitters) {
        if (e->GetParticleCount() == 0 || !view.cullingMask.Contains(e->GetGameObject().GetLayer())) continue;
        if (!Visible(view.planes, e->GetBoundsCentre(), e->GetBoundsRadius())) continue;
        m_Order.emplace_back(glm::distance(e->GetBoundsCentre(), view.cameraPos), e);
    }
    // Returns before any GL call, so the blend and depth state stay as they were.
    if (m_Order.empty()) return 0;
    if (!m_Ready && (m_Tried || !Init())) return 0;
    std::sort(m_Order.begin(), m_Order.end(), [](const auto& a, const auto& b) { return a.first > b.first; });

    // Every emitter's quads in one buffer, then one draw per emitter over its range.
    const vec3 right = view.cameraRot * axis::Right, up = view.cameraRot * axis::Up;
    m_Vertices.clear();
    // Only the emitters are sorted; particles inside one keep their list order.
    for (const auto& [distance, e] : m_Order)
        for (const ParticleEmitter::Particle& p : e->GetParticles()) {
            if (!p.alive) continue;
            // Corners run from -1 to 1, so half the size scales them: a size of 0.4 gives a quad
            // 0.4 wide.
            const float h = p.currentSize * 0.5f;
            const vec2 corners[6] = {{-1, -1}, {1, -1}, {1, 1}, {-1, -1}, {1, 1}, {-1, 1}};
            for (const vec2& c : corners) {
                const vec3 at = p.position + (right * c.x + up * c.y) * h;
                m_Vertices.insert(m_Vertices.end(), {at.x, at.y, at.z, c.x, c.y, p.color.r, p.color.g, p.color.b, p.color.a});
            }
        }
    glUseProgram(m_Program);
    glUniformMatrix4fv(m_ViewProj, 1, GL_FALSE, &view.viewProj[0][0]);
    glUniform3fv(m_CameraPos, 1, &view.cameraPos.x);
    glUniform1i(m_FogOn, view.fog ? 1 : 0);
    glUniform3f(m_FogColor, view.fogColor.r, view.fogColor.g, view.fogColor.b);
    glUniform2fv(m_FogRange, 1, &view.fogRange.x);
    glBindVertexArray(m_Vao);
    glBindBuffer(GL_ARRAY_BUFFER, m_Vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_Vertices.size() * sizeof(float)), m_Vertices.data(), GL_STREAM_DRAW);
    glEnable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    // Without depth writes, a near disc cannot hide one drawn after it; the scene's depth still
    // hides both.
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    int draws = 0;
    GLint first = 0;
    for (const auto& [distance, e] : m_Order) {
        // Must equal the vertices written for this emitter's live particles, or the ranges of all
        // later emitters shift.
        const GLint count = e->GetParticleCount() * 6;
        // Additive adds the colour, scaled by its alpha, and leaves the background at full
        // strength.
        if (e->m_Blend == ParticleBlend::Additive) glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        else glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDrawArrays(GL_TRIANGLES, first, count);
        first += count;
        ++draws;
    }
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glBindVertexArray(0);
    return draws;
}

}  // namespace engine::render_internal
