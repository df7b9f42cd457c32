/*
 * Simulates and draws bursts of small particles inside a UI rect. Play adds particles at the start
 * position, Update ages and moves them and fires repeats, and Draw turns each one into a textured
 * quad or a plain disc through FillFan. Positions and velocities are kept in the rect's local
 * space, so world and UI transforms used as start or target are first brought there by
 * PointToLocal. With a target the particles scatter, then steer towards it and vanish on arrival;
 * without one they fall, slow down and fade.
 */
#include "engine/ui/UIParticleEmitter.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Register.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/internal/UIDraw.h"

namespace engine {

// The live particles, the random generator and the repeat timer are not bound: they are runtime
// state set up by Awake, OnEnable and Play.
RS_REGISTER(UIParticleEmitter, "UIParticleEmitter") {
    b.Field<&UIParticleEmitter::m_StartTransform>("m_StartTransform");
    b.Field<&UIParticleEmitter::m_Target>("m_Target");
    b.Field<&UIParticleEmitter::m_Sprite>("m_Sprite");
    b.Field<&UIParticleEmitter::m_BurstCount>("m_BurstCount");
    b.Field<&UIParticleEmitter::m_MaxParticles>("m_MaxParticles");
    b.Field<&UIParticleEmitter::m_Lifetime>("m_Lifetime");
    b.Field<&UIParticleEmitter::m_SpeedRange>("m_SpeedRange");
    b.Field<&UIParticleEmitter::m_SizeRange>("m_SizeRange");
    b.Field<&UIParticleEmitter::m_UpwardBias>("m_UpwardBias");
    b.Field<&UIParticleEmitter::m_Gravity>("m_Gravity");
    b.Field<&UIParticleEmitter::m_Drag>("m_Drag");
    b.Field<&UIParticleEmitter::m_SpinRange>("m_SpinRange");
    b.Field<&UIParticleEmitter::m_FadeOutShare>("m_FadeOutShare");
    b.Field<&UIParticleEmitter::m_AttractDelay>("m_AttractDelay");
    b.Field<&UIParticleEmitter::m_AttractSpeed>("m_AttractSpeed");
    b.Field<&UIParticleEmitter::m_UseUnscaledTime>("m_UseUnscaledTime");
    b.Field<&UIParticleEmitter::m_PlayOnEnable>("m_PlayOnEnable");
    b.Field<&UIParticleEmitter::m_RepeatInterval>("m_RepeatInterval");
    b.Method<&UIParticleEmitter::Play>("Play");
    b.Method<&UIParticleEmitter::Clear>("Clear");
}

namespace {
constexpr float kPi = 3.14159265358979f;
constexpr float kPopSeconds = 0.12f;     // particles grow to full size this fast
constexpr float kArrivalDistance = 24.f;  // canvas units from the target
// Counted from the end of m_AttractDelay, so a target that keeps out of reach cannot hold
// particles alive for good.
constexpr float kMaxAttractSeconds = 3.f;
}  // namespace

UIParticleEmitter::UIParticleEmitter() { m_RaycastTarget = false; }

Transform* UIParticleEmitter::GetStartTransform() const { return m_StartTransform.Get(); }
void UIParticleEmitter::SetStartTransform(Transform* start) { m_StartTransform = start; }
void UIParticleEmitter::SetTarget(Transform* target) { m_Target = target; }

void UIParticleEmitter::Awake() {
    Graphic::Awake();
    // Its own generator: a cosmetic burst must not shift the game's random sequence.
    m_Random.Seed(0x9E3779B97F4A7C15ULL ^ GetInstanceId());
    // Content numbers, bounded once with a warning (Play bounds them again, silently, for code
    // that changes them later).
    const int maxParticles = std::clamp(m_MaxParticles, 1, kMaxParticles);
    // Bounded by the corrected maximum, not the raw field: m_MaxParticles 0 with m_BurstCount 5
    // gives 1 and 1.
    const int burst = std::clamp(m_BurstCount, 0, maxParticles);
    if (maxParticles != m_MaxParticles || burst != m_BurstCount)
        Log::Warning("UIParticleEmitter on " + DebugPath() + ": m_BurstCount " + std::to_string(m_BurstCount) + " and m_MaxParticles " +
                     std::to_string(m_MaxParticles) + " are outside 0..m_MaxParticles and 1.." + std::to_string(kMaxParticles) + "; using " +
                     std::to_string(burst) + " and " + std::to_string(maxParticles));
    // Written back only now because the warning above quotes the values as they were set.
    m_MaxParticles = maxParticles;
    m_BurstCount = burst;
    m_Particles.reserve(static_cast<std::size_t>(maxParticles));
}

void UIParticleEmitter::OnEnable() {
    // A partly elapsed interval does not carry over: after enabling, the first repeat waits the
    // full time.
    m_RepeatTimer = 0;
    if (m_PlayOnEnable) Play();
}

void UIParticleEmitter::OnDisable() { Clear(); }

void UIParticleEmitter::Update() {
    const float dt = m_UseUnscaledTime ? Time::UnscaledDeltaTime() : Time::DeltaTime();
    // Simulated before any repeat burst, so new particles are first drawn at age 0 at their start
    // position.
    Simulate(dt);
    if (m_RepeatInterval > 0) {
        m_RepeatTimer += dt;
        if (m_RepeatTimer >= m_RepeatInterval) {
            // Keeps the remainder so the rhythm does not drift. A long frame still fires one
            // burst: with an interval of 0.5, a timer of 1.7 plays once and goes on from 0.2.
            m_RepeatTimer = std::fmod(m_RepeatTimer, m_RepeatInterval);
            Play();
        }
    }
}

// Converts the position of a UI or world transform to this rect's local space. False means there
// is no usable point (no rect, no main camera, behind the camera, or a failed rect conversion);
// GetStartPosition then falls back to the rect's centre and Simulate drops homing for that step.
bool UIParticleEmitter::PointToLocal(const Transform& t, vec2& local) const {
    const RectTransform* self = GetRectTransform();
    if (!self) return false;
    vec2 screen;
    const GameObject& go = t.GetGameObject();
    if (go.GetComponent<RectTransform>() || go.GetComponentInParent<Canvas>(true)) {
        screen = vec2(t.GetPosition());  // UI objects live in screen space already
    } else {
        const Camera* camera = Camera::GetMain();
        if (!camera) return false;
        const vec3 s = camera->WorldToScreenPoint(t.GetPosition());
        if (s.z < 0) return false;  // behind the camera
        screen = vec2(s);
    }
    return self->ScreenToLocal(screen, local);
}

vec2 UIParticleEmitter::GetStartPosition() const {
    vec2 local;
    if (const Transform* start = m_StartTransform.Get(); start && PointToLocal(*start, local)) return local;
    const RectTransform* rt = GetRectTransform();
    return rt ? rt->GetRect().Center() : vec2(0);
}

void UIParticleEmitter::Play() {
    const vec2 start = GetStartPosition();
    const int capacity = std::clamp(m_MaxParticles, 1, kMaxParticles);
    const int burst = std::clamp(m_BurstCount, 0, capacity);
    // The oldest make room, all at once.
    const std::size_t total = m_Particles.size() + static_cast<std::size_t>(burst);
    // With a capacity of 100, 90 alive and a burst of 30, 20 are erased from the front. The burst
    // is at most the capacity, so the excess cannot be larger than the number of particles
    // present.
    if (total > static_cast<std::size_t>(capacity))
        m_Particles.erase(m_Particles.begin(), m_Particles.begin() + static_cast<std::ptrdiff_t>(total - static_cast<std::size_t>(capacity)));
    for (int i = 0; i < burst; ++i) {
        Particle p;
        const float angle = m_Random.Range(0.f, 2 * kPi);
        // The min and max let the range be given in either order; m_SizeRange below is treated the
        // same way.
        const float speed = m_Random.Range(std::min(m_SpeedRange.x, m_SpeedRange.y), std::max(m_SpeedRange.x, m_SpeedRange.y));
        p.position = start;
        p.velocity = vec2(std::cos(angle), std::sin(angle)) * speed + vec2(0, m_UpwardBias);
        // Varies the lifetime by up to 20 percent either way so a burst does not vanish all at
        // once. The floor also keeps the division by lifetime in Draw away from zero.
        p.lifetime = std::max(0.05f, m_Lifetime * m_Random.Range(0.8f, 1.2f));
        p.size = m_Random.Range(std::min(m_SizeRange.x, m_SizeRange.y), std::max(m_SizeRange.x, m_SizeRange.y));
        p.rotation = m_Random.Range(0.f, 360.f);
        p.spin = m_Random.Range(-m_SpinRange, m_SpinRange);
        m_Particles.push_back(p);
    }
}

void UIParticleEmitter::Simulate(float dt) {
    // With scaled time stopped, dt is 0 and the particles hang where they are.
    if (m_Particles.empty() || dt <= 0) return;
    vec2 target(0);
    const Transform* targetTransform = m_Target.Get();
    // Looked up anew each step, so a moving target is followed.
    const bool homing = targetTransform && PointToLocal(*targetTransform, target);
    // Floored at zero so that a long step stops a particle instead of reversing it: a drag of 4
    // with dt 0.5 would give -1.
    const float damping = std::max(0.f, 1.f - m_Drag * dt);
    for (std::size_t i = 0; i < m_Particles.size();) {
        Particle& p = m_Particles[i];
        p.age += dt;
        bool dead = false;
        if (homing && p.age >= m_AttractDelay) {
            const vec2 to = target - p.position;
            const float distance = glm::length(to);
            // The arrival radius grows with the step so that fast particles do not jump over the
            // target: a speed of 3000 with dt 0.02 gives 60 instead of 24. It also keeps the
            // distance above zero for the division below.
            if (distance < std::max(kArrivalDistance, m_AttractSpeed * dt)) {
                dead = true;
            } else {
                // Blends the velocity towards full speed at the target. At dt 0.02 it closes 16
                // percent of the gap; from 0.125 up it takes the new velocity whole.
                const float steer = std::min(1.f, dt * 8.f);
                p.velocity += (to / distance * m_AttractSpeed - p.velocity) * steer;
            }
            dead = dead || p.age > m_AttractDelay + kMaxAttractSeconds;
        } else {
            p.velocity.y -= m_Gravity * dt;
            p.velocity *= damping;
            // While homing, lifetime is ignored, so particles whose lifetime is shorter than the
            // delay still get to fly to the target.
            dead = !homing && p.age >= p.lifetime;
        }
        p.position += p.velocity * dt;
        p.rotation += p.spin * dt;
        if (dead) {
            // The last particle fills the gap, and i stays put so that the moved one gets its step
            // too.
            p = m_Particles.back();
            m_Particles.pop_back();
        } else {
            ++i;
        }
    }
}

void UIParticleEmitter::Draw(UIDrawContext& ctx) {
    if (m_Particles.empty()) return;
    const Affine2D m(GetTransform().LocalToWorld());
    // The default suits the disc, which passes no uvs and so samples the context's white pixel.
    ImTextureID texture = ctx.fontTexture;
    bool textured = false;
    if (!m_Sprite.empty())
        if (const std::uint32_t tex = SpriteLibrary::Current().GetTexture(m_Sprite)) {
            texture = reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(tex));
            textured = true;
        }
    const bool homing = static_cast<bool>(m_Target);
    const Color base = GetDisplayedColor();
    constexpr int kCircle = 20;  // without a sprite each particle is a disc
    for (const Particle& p : m_Particles) {
        float alpha = 1;
        const float fadeShare = std::clamp(m_FadeOutShare, 0.01f, 1.f);
        // Full strength until the last share of the life: with a share of 0.25 and a lifetime of
        // 2, fading starts at 1.5 and reaches half at 1.75. The lower bound on the share avoids
        // dividing by zero.
        if (!homing) alpha = std::clamp((1.f - p.age / p.lifetime) / fadeShare, 0.f, 1.f);
        if (alpha <= 0) continue;
        // Starts at 60 percent of the size and grows linearly: at age 0.06 it is 80 percent.
        const float size = p.size * (0.6f + 0.4f * std::min(1.f, p.age / kPopSeconds));
        const float a = p.rotation * kPi / 180.f;
        // Half-size axes turned by the rotation; they span the quad's corners and also serve as
        // the disc's radii, so size is the full width of either shape.
        const vec2 ax = vec2(std::cos(a), std::sin(a)) * (size * 0.5f), ay(-ax.y, ax.x);
        vec2 points[kCircle], uvs[kCircle];
        int count = 0;
        if (textured) {
            const vec2 corners[4] = {-ax - ay, ax - ay, ax + ay, -ax + ay};
            // V runs downwards, so the lower corners take 1 and the upper ones 0.
            const vec2 cornerUv[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
            for (int c = 0; c < 4; ++c) {
                points[c] = m(p.position + corners[c]);
                uvs[c] = cornerUv[c];
            }
            count = 4;
        } else {
            // The first point is not repeated at the end, as FillFan is told to close the ring.
            for (int c = 0; c < kCircle; ++c) {
                const float t = 2 * kPi * static_cast<float>(c) / kCircle;
                points[c] = m(p.position + ax * std::cos(t) + ay * std::sin(t));
            }
            count = kCircle;
        }
        Color color = base;
        color.a *= alpha;
        // Points are transformed before the call, so the soft edge keeps its width whatever the
        // canvas scale.
        ctx.FillFan(m(p.position), vec2(0.5f), points, textured ? uvs : nullptr, count, true, color, texture);
    }
}

}  // namespace engine
