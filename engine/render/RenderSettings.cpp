/*
 * Registers the serialised lighting fields and keeps each enabled settings component in the shared
 * render registry. OnEnable adds it and OnDisable takes it out; GetActive searches that list, and
 * the fog switch reads or writes whichever entry GetActive picks.
 */
#include "engine/render/RenderSettings.h"

#include "engine/core/GameObject.h"
#include "engine/core/Register.h"
#include "engine/core/SceneManager.h"
#include "engine/render/Material.h"
#include "engine/render/internal/RenderRegistry.h"

namespace engine {

RS_REGISTER(RenderSettings, "RenderSettings") {
    b.Field<&RenderSettings::m_AmbientLight>("m_AmbientLight");
    b.Field<&RenderSettings::m_Fog>("m_Fog");
    b.Field<&RenderSettings::m_FogColor>("m_FogColor");
    b.Field<&RenderSettings::m_FogStart>("m_FogStart");
    b.Field<&RenderSettings::m_FogEnd>("m_FogEnd");
    b.Field<&RenderSettings::m_SkyMaterial>("m_SkyMaterial");
}

void RenderSettings::OnEnable() { render_internal::RenderRegistry::Add(render_internal::RenderRegistry::Get().settings, this); }
void RenderSettings::OnDisable() { render_internal::RenderRegistry::Remove(render_internal::RenderRegistry::Get().settings, this); }

RenderSettings* RenderSettings::GetActive() {
    const auto& list = render_internal::RenderRegistry::Get().settings;
    if (list.empty()) return nullptr;
    const Scene* active = World::Current().GetScenes().GetActive();
    // A component in the active scene wins over an earlier entry from another scene. If several
    // share the active scene, the one nearest the front of the list is taken.
    for (RenderSettings* s : list)
        if (s->GetGameObject().GetScene() == active) return s;
    return list.front();
}

bool RenderSettings::IsFogEnabled() {
    const RenderSettings* s = GetActive();
    return s && s->m_Fog;
}

void RenderSettings::SetFogEnabled(bool on) {
    if (RenderSettings* s = GetActive()) s->m_Fog = on;
}

}  // namespace engine
