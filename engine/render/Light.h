#pragma once
#include "engine/core/Color.h"
#include "engine/core/Component.h"

namespace engine {

namespace render_internal {
struct RenderRegistry;
}

/// A directional light shining along its object's forward axis. The scene is lit by the
/// brightest enabled one (its colour times its intensity), plus the ambient light of the
/// render settings.
class Light : public Behaviour {
    RS_CLASS(Light, Behaviour)
public:
    Color m_Color = Color::White();
    float m_Intensity = 1;

    void OnEnable() override;
    void OnDisable() override;

    /// The light that lights the scene now, or null.
    static Light* GetMain();

private:
    friend struct render_internal::RenderRegistry;
    int m_RegistrySlot = -1;
};

}  // namespace engine
