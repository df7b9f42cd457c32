#pragma once
#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "engine/core/Ref.h"
#include "engine/ui/Graphic.h"

namespace engine {

class Transform;

/// A burst of sprites (coins, by default) that fly out, fall, spin and fade, drawn by the
/// canvas like any graphic. `Play()` emits `m_BurstCount` of them from the start transform's
/// place on screen: a UI object's own position, or a scene object's projection by the main
/// camera; without a start transform, from the emitter itself. With a target they home in on it
/// after `m_AttractDelay` seconds (coins flying to the coin counter) and vanish on arrival.
class UIParticleEmitter : public Graphic {
    RS_CLASS(UIParticleEmitter, Graphic)
public:
    static constexpr int kMaxParticles = 4096;

    UIParticleEmitter();

    Ref<Transform> m_StartTransform;
    Ref<Transform> m_Target;
    std::string m_Sprite = "Coin";
    int m_BurstCount = 12;    // 0..m_MaxParticles
    int m_MaxParticles = 96;  // 1..kMaxParticles; a burst beyond the room left pushes the oldest out
    float m_Lifetime = 1.1f;
    vec2 m_SpeedRange{450, 1100};  // canvas units per second
    vec2 m_SizeRange{56, 84};
    float m_UpwardBias = 500;      // added to the start velocity's y, so a burst leaps up first
    float m_Gravity = 2200;
    float m_Drag = 1.2f;
    float m_SpinRange = 300;       // degrees per second, either way
    float m_FadeOutShare = 0.35f;  // the last share of the life fades out
    float m_AttractDelay = 0.35f;
    float m_AttractSpeed = 2600;
    bool m_UseUnscaledTime = true;
    bool m_PlayOnEnable = false;
    float m_RepeatInterval = 0;    // > 0: plays again every that many seconds while enabled

    struct Particle {
        vec2 position{0}, velocity{0};  // in the emitter's local space
        float age = 0, lifetime = 1, size = 64, rotation = 0, spin = 0;
    };

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    /// One burst now.
    void Play();
    void Clear() { m_Particles.clear(); }
    Transform* GetStartTransform() const;
    void SetStartTransform(Transform* start);
    void SetTarget(Transform* target);
    int GetParticleCount() const { return static_cast<int>(m_Particles.size()); }
    const std::vector<Particle>& GetParticles() const { return m_Particles; }
    /// Where a burst would start now, in the emitter's local space.
    vec2 GetStartPosition() const;
    /// Advances the particles (Update does, with the frame time).
    void Simulate(float dt);

    void Draw(UIDrawContext& context) override;

private:
    bool PointToLocal(const Transform& t, vec2& local) const;
    std::vector<Particle> m_Particles;
    RandomGenerator m_Random;
    float m_RepeatTimer = 0;
};

}  // namespace engine
