#include "engine/render/TextLabel.h"

#include "engine/core/Register.h"
#include "engine/render/detail/RenderRegistry.h"

namespace engine {

RS_REGISTER(TextLabel, "TextLabel") {
    b.Field<&TextLabel::m_Text>("m_Text");
    b.Field<&TextLabel::m_FontSize>("m_FontSize");
    b.Field<&TextLabel::m_Color>("m_Color");
    b.Field<&TextLabel::m_Alignment>("m_Alignment");
    b.Field<&TextLabel::m_FaceCamera>("m_FaceCamera");
    b.Field<&TextLabel::m_Bold>("m_Bold");
}

void TextLabel::OnEnable() { detail::RenderRegistry::Add(detail::RenderRegistry::Get().labels, this); }
void TextLabel::OnDisable() { detail::RenderRegistry::Remove(detail::RenderRegistry::Get().labels, this); }

}  // namespace engine
