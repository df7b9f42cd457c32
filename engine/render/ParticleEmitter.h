#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/ClassInfo.h"
#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "engine/serialize/AnimationCurve.h"
#include "engine/serialize/Gradient.h"

namespace engine {

namespace render_internal {
struct RenderRegistry;
}

/// The way new particles leave the emitter, in its own axes.
enum class ParticleShape {
    Sphere,      // every way
    Hemisphere,  // every way on the side of the axis
    Cone,        // within m_ConeAngle of the axis
};
enum class ParticleAxis { Up, Forward };
/// How particles blend over what is behind them: see-through, or adding light (flashes, sparks).
enum class ParticleBlend { Alpha, Additive };

/// `m_Count` particles at once, `m_Time` seconds into the emitter's cycle.
struct ParticleBurst {
    RS_RECORD(ParticleBurst)
public:
    float m_Time = 0;
    std::int32_t m_Count = 10;
};

/// Particles in the world: muzzle flashes, bullet impacts, breaking plates, coin bursts.
/// Authored as data on an object (usually a template that a pool spawns):
///   { "type": "ParticleEmitter", "m_Duration": 0.2, "m_Bursts": [ { "m_Count": 12 } ],
///     "m_Lifetime": [0.2, 0.4], "m_Speed": [2, 5], "m_Size": [0.1, 0.2], "m_GravityModifier": 1,
///     "m_Shape": "Hemisphere", "m_StartColor": "#FFD54A", "m_Blend": "Additive",
///     "m_SizeOverLife": [[0, 1], [1, 0]], "m_ColorOverLife": { "alphaKeys": [...] } }
///
/// Over one cycle of m_Duration seconds it emits m_RateOverTime particles a second plus its
/// bursts (again and again when m_Loop); each lives a random lifetime from m_Lifetime, starts at
/// a random speed and size from their ranges, falls with m_GravityModifier x 9.81 units/s²,
/// slows by m_Drag, and its size and colour follow the curves over its life (size x the curve,
/// colour x the gradient; empty ones change nothing). Particles stay where they were emitted in
/// the world while the emitter moves on. At most m_MaxParticles live at once: the particles are
/// a fixed ring made when the emitter wakes, so emitting allocates nothing.
///
/// The simulation runs after the frame's updates, headless too (so tests see the particles);
/// with a window the renderer draws each emitter's particles as camera-facing soft discs in one
/// batched draw, after the see-through objects. Each emitter has its own random sequence, so
/// particles never change the world's random draws.
class ParticleEmitter : public Behaviour {
    RS_CLASS(ParticleEmitter, Behaviour)
public:
    struct Particle {
        vec3 position{0};
        vec3 velocity{0};
        float age = 0;
        float lifetime = 1;
        float size = 0.1f;       // at birth
        float currentSize = 0;   // now
        Color color;             // now
        bool alive = false;
    };

    bool m_PlayOnEnable = true;
    bool m_Loop = false;
    float m_Duration = 1;
    float m_RateOverTime = 0;
    std::vector<ParticleBurst> m_Bursts;
    std::int32_t m_MaxParticles = 64;
    vec2 m_Lifetime{0.5f, 1.f};
    vec2 m_Speed{1, 3};
    vec2 m_Size{0.1f, 0.2f};
    float m_GravityModifier = 0;
    float m_Drag = 0;
    ParticleShape m_Shape = ParticleShape::Sphere;
    ParticleAxis m_Axis = ParticleAxis::Up;
    float m_ConeAngle = 25;  // degrees
    float m_Radius = 0;      // particles start this far out from the emitter along their way
    Color m_StartColor = Color::White();
    AnimationCurve m_SizeOverLife;
    Gradient m_ColorOverLife;
    ParticleBlend m_Blend = ParticleBlend::Alpha;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

    /// Starts a new cycle (from time 0, its bursts again); live particles go on.
    void Play();
    /// No more emission; with `clear` the live particles go too.
    void Stop(bool clear = false);
    /// `count` particles now, whether playing or not.
    void Emit(int count);
    /// Advances the emitter by `dt` seconds (LateUpdate does it with the frame time).
    void Simulate(float dt);

    bool IsEmitting() const { return m_Emitting; }
    /// Emitting, or particles still alive.
    bool IsAlive() const { return m_Emitting || m_AliveCount > 0; }
    int GetParticleCount() const { return m_AliveCount; }
    const std::vector<Particle>& GetParticles() const { return m_Particles; }
    /// A sphere around the live particles (as of the last simulation step).
    vec3 GetBoundsCentre() const { return m_BoundsCentre; }
    float GetBoundsRadius() const { return m_BoundsRadius; }

private:
    friend struct render_internal::RenderRegistry;
    void Spawn(Particle& p);
    vec3 Direction();
    void UpdateBounds();

    std::vector<Particle> m_Particles;
    std::size_t m_Next = 0;   // the ring's next slot
    int m_AliveCount = 0;
    float m_Time = 0;         // into the current cycle
    float m_RateCarry = 0;    // fractions of a particle owed by the rate
    std::size_t m_NextBurst = 0;
    bool m_Emitting = false;
    RandomGenerator m_Random;
    vec3 m_BoundsCentre{0};
    float m_BoundsRadius = 0;
    int m_RegistrySlot = -1;
};

}  // namespace engine

RS_ENUM(engine::ParticleShape, Sphere, Hemisphere, Cone)
RS_ENUM(engine::ParticleAxis, Up, Forward)
RS_ENUM(engine::ParticleBlend, Alpha, Additive)
