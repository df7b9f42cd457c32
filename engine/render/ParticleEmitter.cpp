/*
 * Runs a fixed pool of particles for each emitter. Awake sizes the pool and must come before any
 * emission. LateUpdate then advances Simulate, which ages and moves the living particles, emits
 * new ones from the rate and the bursts, and refreshes the bounding sphere. Play rewinds the
 * emission clock and runs a step of zero length. m_AliveCount has to match the alive flags, since
 * it decides whether a step does any work.
 */
#include "engine/render/ParticleEmitter.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Register.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/internal/ParticleRegistry.h"

namespace engine {

RS_REGISTER(ParticleBurst, "ParticleBurst") {
    b.Field<&ParticleBurst::m_Time>("m_Time");
    b.Field<&ParticleBurst::m_Count>("m_Count");
}

RS_REGISTER(ParticleEmitter, "ParticleEmitter") {
    b.Field<&ParticleEmitter::m_PlayOnEnable>("m_PlayOnEnable");
    b.Field<&ParticleEmitter::m_Loop>("m_Loop");
    b.Field<&ParticleEmitter::m_Duration>("m_Duration");
    b.Field<&ParticleEmitter::m_RateOverTime>("m_RateOverTime");
    b.Field<&ParticleEmitter::m_Bursts>("m_Bursts");
    b.Field<&ParticleEmitter::m_MaxParticles>("m_MaxParticles");
    b.Field<&ParticleEmitter::m_Lifetime>("m_Lifetime");
    b.Field<&ParticleEmitter::m_Speed>("m_Speed");
    b.Field<&ParticleEmitter::m_Size>("m_Size");
    b.Field<&ParticleEmitter::m_GravityModifier>("m_GravityModifier");
    b.Field<&ParticleEmitter::m_Drag>("m_Drag");
    b.Field<&ParticleEmitter::m_Shape>("m_Shape");
    b.Field<&ParticleEmitter::m_Axis>("m_Axis");
    b.Field<&ParticleEmitter::m_ConeAngle>("m_ConeAngle");
    b.Field<&ParticleEmitter::m_Radius>("m_Radius");
    b.Field<&ParticleEmitter::m_StartColor>("m_StartColor");
    b.Field<&ParticleEmitter::m_SizeOverLife>("m_SizeOverLife");
    b.Field<&ParticleEmitter::m_ColorOverLife>("m_ColorOverLife");
    b.Field<&ParticleEmitter::m_Blend>("m_Blend");
    b.Method<&ParticleEmitter::Play>("Play");
}

namespace {
constexpr int kMaxParticles = 4096;  // per emitter, whatever content asks
constexpr float kGravity = 9.81f;
constexpr float kSlack = 1e-4f;  // frame times summed in floats land a hair off their marks
}  // namespace

void ParticleEmitter::Awake() {
    m_MaxParticles = std::clamp(m_MaxParticles, 1, kMaxParticles);
    // Simulate's loop needs a positive duration: at 0 each pass would use up no time, and a
    // looping emitter would never finish the frame.
    m_Duration = std::max(m_Duration, 1e-3f);
    // The pool is allocated once here; spawning only reuses its slots.
    m_Particles.assign(static_cast<std::size_t>(m_MaxParticles), Particle{});
    // Simulate walks the bursts with one forward index, so a burst out of time order would hold up
    // those behind it.
    std::sort(m_Bursts.begin(), m_Bursts.end(), [](const ParticleBurst& a, const ParticleBurst& b) { return a.m_Time < b.m_Time; });
    // The counter grows with each Awake, so emitters with equal settings get different random
    // sequences.
    m_Random.Seed(0x9e3779b97f4a7c15ULL ^ ++render_internal::ParticleRegistry::Get().seeds);
}

void ParticleEmitter::OnEnable() {
    render_internal::ParticleRegistry::Get().Add(this);
    if (m_PlayOnEnable) Play();
}

void ParticleEmitter::OnDisable() {
    render_internal::ParticleRegistry::Get().Remove(this);
    Stop(true);  // a pooled effect comes back empty
}

void ParticleEmitter::Play() {
    // Must be set before Simulate, which returns early for an idle emitter. Particles left from an
    // earlier run stay alive.
    m_Emitting = true;
    m_Time = 0;
    m_RateCarry = 0;
    m_NextBurst = 0;
    // Bursts at time 0 leave at once, so an effect spawned this frame already shows.
    Simulate(0);
}

void ParticleEmitter::Stop(bool clear) {
    m_Emitting = false;
    // Without `clear`, living particles fly on until their lifetime ends, because Simulate keeps
    // running while any are alive.
    if (!clear) return;
    for (Particle& p : m_Particles) p.alive = false;
    m_AliveCount = 0;
    m_BoundsRadius = 0;
}

vec3 ParticleEmitter::Direction() {
    vec3 d = m_Random.InsideUnitSphere();
    // A vector this close to zero has no usable direction to normalize.
    if (glm::dot(d, d) < 1e-8f) d = axis::Up;
    d = glm::normalize(d);
    const vec3 axisLocal = m_Axis == ParticleAxis::Up ? axis::Up : axis::Forward;
    switch (m_Shape) {
        case ParticleShape::Sphere: break;
        case ParticleShape::Hemisphere:
            // Mirroring the wrong half onto the right one keeps the spread even, with no need to
            // draw again.
            if (glm::dot(d, axisLocal) < 0) d = glm::reflect(d, axisLocal);
            break;
        case ParticleShape::Cone: {
            // Uniform over the cap within the cone's angle around the axis.
            const float cosMax = std::cos(glm::radians(std::clamp(m_ConeAngle, 0.f, 180.f)));
            // Equal steps in z cover equal areas of a sphere, so a uniform z spreads directions
            // evenly. A cone angle of 60 degrees gives cosMax 0.5, and z falls between 1 and 0.5.
            const float z = 1 - m_Random.NextFloat01() * (1 - cosMax);
            const float r = std::sqrt(std::max(0.f, 1 - z * z));
            const float phi = 6.2831853f * m_Random.NextFloat01();
            const vec3 local(r * std::cos(phi), r * std::sin(phi), z);  // around +z
            // Swapping y and z turns the cap from +z to +y.
            d = m_Axis == ParticleAxis::Forward ? local : vec3(local.x, local.z, local.y);
            break;
        }
    }
    // Directions leave here in world space, as do positions and velocities, so an emitter that
    // moves later doesn't drag its particles along.
    return GetTransform().GetRotation() * d;
}

void ParticleEmitter::Spawn(Particle& p) {
    // A living slot that is overwritten is already counted.
    if (!p.alive) ++m_AliveCount;
    const vec3 way = Direction();
    p.alive = true;
    p.age = 0;
    // The lower limit keeps age / lifetime in Simulate from dividing by zero.
    p.lifetime = std::max(1e-3f, m_Random.Range(m_Lifetime.x, m_Lifetime.y));
    p.size = m_Random.Range(m_Size.x, m_Size.y);
    p.currentSize = p.size * (m_SizeOverLife.IsEmpty() ? 1.f : m_SizeOverLife.Evaluate(0));
    // The start point is pushed out along the particle's own direction, so each one begins exactly
    // m_Radius from the emitter.
    p.position = GetTransform().GetPosition() + way * m_Radius;
    p.velocity = way * m_Random.Range(m_Speed.x, m_Speed.y);
    const Color tint = m_ColorOverLife.Evaluate(0);
    p.color = Color(m_StartColor.r * tint.r, m_StartColor.g * tint.g, m_StartColor.b * tint.b, m_StartColor.a * tint.a);
}

void ParticleEmitter::Emit(int count) {
    // The pool is empty until Awake, and the modulo below needs a size above zero.
    if (m_Particles.empty()) return;
    for (int i = 0; i < count; ++i) {
        // The ring: when every slot is alive the oldest emitted particle makes way.
        Spawn(m_Particles[m_Next]);
        m_Next = (m_Next + 1) % m_Particles.size();
    }
    UpdateBounds();
}

void ParticleEmitter::LateUpdate() { Simulate(Time::DeltaTime()); }

void ParticleEmitter::Simulate(float dt) {
    // An emitter at rest (a muzzle flash between shots) has nothing to age and nothing to emit.
    if (m_AliveCount <= 0 && !m_Emitting) {
        m_BoundsRadius = 0;
        return;
    }
    dt = std::max(dt, 0.f);
    // Age and move the live particles.
    const vec3 fall(0, -kGravity * m_GravityModifier, 0);
    // Drag takes a linear share of the speed: 2 over 0.1 s leaves a factor of 0.8. The floor at 0
    // makes a strong drag or a long frame stop the particle instead of reversing it.
    const float slow = m_Drag > 0 ? std::max(0.f, 1 - m_Drag * dt) : 1.f;
    for (Particle& p : m_Particles) {
        if (!p.alive) continue;
        p.age += dt;
        // Particles that reach their lifetime die before the curves are read, so `life` below
        // stays under 1.
        if (p.age >= p.lifetime) {
            p.alive = false;
            --m_AliveCount;
            continue;
        }
        // Velocity changes first and the new value moves the particle.
        p.velocity = (p.velocity + fall * dt) * slow;
        p.position += p.velocity * dt;
        const float life = p.age / p.lifetime;
        p.currentSize = p.size * (m_SizeOverLife.IsEmpty() ? 1.f : std::max(0.f, m_SizeOverLife.Evaluate(life)));
        const Color tint = m_ColorOverLife.Evaluate(life);
        p.color = Color(m_StartColor.r * tint.r, m_StartColor.g * tint.g, m_StartColor.b * tint.b, m_StartColor.a * tint.a);
    }
    // Emit for the time that passed: the rate, then the bursts whose time came.
    if (m_Emitting) {
        // Emission comes after ageing, so new particles show at age 0 this frame.
        float left = dt;
        while (m_Emitting) {
            // A step ends at the cycle's end at the latest, so a long frame is split. With
            // duration 1, time 0.9 and dt 0.3, a looping emitter steps 0.1, rewinds, then steps
            // 0.2.
            const float step = std::min(left, m_Duration - m_Time);
            m_RateCarry += m_RateOverTime * step;
            const int due = static_cast<int>(m_RateCarry + kSlack);  // 0.4 + 0.4 + ... may fall a hair short of whole
            // The fraction is carried over, so low rates still emit. At 10 per second and 0.25 s,
            // 2.5 gives 2 particles and leaves 0.5; the next step reaches 3.
            m_RateCarry -= static_cast<float>(due);
            if (due > 0) Emit(due);
            m_Time += step;
            left -= step;
            while (m_NextBurst < m_Bursts.size() && m_Bursts[m_NextBurst].m_Time <= m_Time + kSlack) Emit(std::max(0, m_Bursts[m_NextBurst++].m_Count));
            if (m_Time < m_Duration - kSlack) break;
            if (!m_Loop) {
                m_Emitting = false;
                break;
            }
            m_Time = 0;
            m_NextBurst = 0;
            // When the cycle ends together with the frame, the next cycle's bursts wait for the
            // next step.
            if (left <= 0) break;
        }
    }
    // Needed even when nothing was emitted, since particles have moved or died.
    UpdateBounds();
}

void ParticleEmitter::UpdateBounds() {
    if (m_AliveCount <= 0) {
        m_BoundsRadius = 0;
        return;
    }
    // The box starts inside out, so the first living particle sets both corners. The return above
    // makes sure there is one.
    vec3 lo(1e30f), hi(-1e30f);
    float biggest = 0;
    for (const Particle& p : m_Particles) {
        if (!p.alive) continue;
        lo = glm::min(lo, p.position);
        hi = glm::max(hi, p.position);
        biggest = std::max(biggest, p.currentSize);
    }
    m_BoundsCentre = (lo + hi) * 0.5f;
    // Half the diagonal covers the particle centres, and the largest size is added for their
    // extent. A lone particle gets a radius equal to its size.
    m_BoundsRadius = glm::length(hi - lo) * 0.5f + biggest;
}

}  // namespace engine
