/*
 * Lists each light in the render registry while it is enabled and finds the main one by scanning
 * that list on every call.
 */
#include "engine/render/Light.h"

#include "engine/core/Register.h"
#include "engine/render/internal/RenderRegistry.h"

namespace engine {

RS_REGISTER(Light, "Light") {
    b.Field<&Light::m_Color>("m_Color");
    b.Field<&Light::m_Intensity>("m_Intensity");
}

void Light::OnEnable() { render_internal::RenderRegistry::Add(render_internal::RenderRegistry::Get().lights, this); }
void Light::OnDisable() { render_internal::RenderRegistry::Remove(render_internal::RenderRegistry::Get().lights, this); }

Light* Light::GetMain() {
    Light* best = nullptr;
    float bestPower = -1;
    for (Light* l : render_internal::RenderRegistry::Get().lights) {
        const float power = l->m_Intensity * (l->m_Color.r + l->m_Color.g + l->m_Color.b);
        // The strict test keeps the earlier listed light on a tie. Starting from -1 lets a light
        // of power 0 still be chosen.
        if (power > bestPower) {
            best = l;
            bestPower = power;
        }
    }
    return best;
}

}  // namespace engine
