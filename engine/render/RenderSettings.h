#pragma once
#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {

class Material;
namespace render_internal {
struct RenderRegistry;
}

/// A scene's lighting environment: ambient light, linear fog (start and end are view distances)
/// and the sky material drawn behind everything (a material with the Sky shader). Place one in a
/// scene; the one in the active scene wins, else the first enabled one.
class RenderSettings : public Behaviour {
    RS_CLASS(RenderSettings, Behaviour)
public:
    Color m_AmbientLight{0.784f, 0.784f, 0.784f, 1};
    bool m_Fog = false;
    Color m_FogColor{0.153f, 0.643f, 0.949f, 1};
    float m_FogStart = 30;
    float m_FogEnd = 70;
    Ref<Material> m_SkyMaterial;

    void OnEnable() override;
    void OnDisable() override;

    /// The settings in force, or null when no scene has any.
    static RenderSettings* GetActive();
    /// The global fog switch (false without settings; setting it without settings does nothing).
    static bool IsFogEnabled();
    static void SetFogEnabled(bool on);

private:
    friend struct render_internal::RenderRegistry;
    int m_RegistrySlot = -1;
};

}  // namespace engine
