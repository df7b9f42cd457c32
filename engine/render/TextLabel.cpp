/*
 * Registers the label's fields by name and ties its place in the shared label registry to its
 * enabled state: enabling adds it, disabling removes it.
 */
#include "engine/render/TextLabel.h"

#include "engine/core/Register.h"
#include "engine/render/internal/RenderRegistry.h"

namespace engine {

RS_REGISTER(TextLabel, "TextLabel") {
    b.Field<&TextLabel::m_Text>("m_Text");
    b.Field<&TextLabel::m_FontSize>("m_FontSize");
    b.Field<&TextLabel::m_Color>("m_Color");
    b.Field<&TextLabel::m_Alignment>("m_Alignment");
    b.Field<&TextLabel::m_FaceCamera>("m_FaceCamera");
    b.Field<&TextLabel::m_Bold>("m_Bold");
}

void TextLabel::OnEnable() { render_internal::RenderRegistry::Add(render_internal::RenderRegistry::Get().labels, this); }
// Must take the same list as OnEnable, or the label would stay registered after it is disabled.
void TextLabel::OnDisable() { render_internal::RenderRegistry::Remove(render_internal::RenderRegistry::Get().labels, this); }

}  // namespace engine
