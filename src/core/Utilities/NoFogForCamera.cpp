/*
 * Overrides the global fog switch around one camera's render, saving it in OnPreRender and
 * restoring it in OnPostRender.
 */
#include "core/Utilities/NoFogForCamera.h"

#include "engine/core/Register.h"
#include "engine/render/RenderSettings.h"

namespace Vorlek::Core::Utilities {

RS_REGISTER(NoFogForCamera, "NoFogForCamera") { b.Field<&NoFogForCamera::AllowFog>("AllowFog"); }

void NoFogForCamera::OnPreRender() {
    // Must be read before the override, or AllowFog itself would be saved and restored.
    FogOn = engine::RenderSettings::IsFogEnabled();
    engine::RenderSettings::SetFogEnabled(AllowFog);
}

void NoFogForCamera::OnPostRender() { engine::RenderSettings::SetFogEnabled(FogOn); }

}  // namespace Vorlek::Core::Utilities
