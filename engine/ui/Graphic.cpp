/*
 * Keeps a graphic's tint as two colours, a start time and a duration, and GetTint works out the
 * present value whenever it is asked, so no step here has to advance a fade. CrossFadeColor starts
 * from that value, which lets one fade interrupt another without a jump. Hit tests go to the
 * object's RectTransform.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/GameObject.h"
#include "engine/core/Register.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace engine {

RS_REGISTER(Graphic, "Graphic") {
    b.Field<&Graphic::m_Color>("m_Color");
    b.Field<&Graphic::m_RaycastTarget>("m_RaycastTarget");
    b.Method<&Graphic::SetAlpha>("SetAlpha");
    b.Method<&Graphic::SetRaycastTarget>("SetRaycastTarget");
}

void Graphic::Awake() {
    if (!GetGameObject().GetComponent<RectTransform>()) GetGameObject().AddComponent<RectTransform>();
}

RectTransform* Graphic::GetRectTransform() const { return GetGameObject().GetComponent<RectTransform>(); }

Canvas* Graphic::GetCanvas() const {
    auto* canvas = GetGameObject().GetComponentInParent<Canvas>();
    return canvas ? canvas->GetRootCanvas() : nullptr;
}

bool Graphic::HitTest(vec2 screenPoint) const {
    const RectTransform* rt = GetRectTransform();
    return rt && rt->ContainsScreenPoint(screenPoint);
}

double Graphic::Now() const { return m_FadeUnscaled ? Time::UnscaledTimeSinceStart() : Time::TimeSinceStart(); }

Color Graphic::GetTint() const {
    // Zero means no fade is running; returning here also keeps the division below from dividing by
    // zero.
    if (m_FadeDuration <= 0) return m_TintTo;
    const double t = (Now() - m_FadeStart) / m_FadeDuration;
    if (t >= 1) return m_TintTo;
    return Color::Lerp(m_TintFrom, m_TintTo, static_cast<float>(t < 0 ? 0 : t));
}

Color Graphic::GetDisplayedColor() const { return MultiplyColors(m_Color, GetTint()); }

void Graphic::CrossFadeColor(const Color& target, float duration, bool ignoreTimeScale, bool useAlpha, bool useRGB) {
    if (!useAlpha && !useRGB) return;
    // Read before the fade fields change, since GetTint depends on them.
    const Color from = GetTint();
    Color to = target;
    if (!useRGB) to = Color(from.r, from.g, from.b, target.a);
    if (!useAlpha) to.a = from.a;
    m_TintFrom = from;
    m_TintTo = to;
    m_FadeUnscaled = ignoreTimeScale;
    m_FadeDuration = duration > 0 ? duration : 0;
    // Must come after m_FadeUnscaled is set, because that flag picks the clock Now reads.
    m_FadeStart = Now();
}

// The white is a filler: with useRGB false, only the alpha is taken.
void Graphic::CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale) {
    CrossFadeColor(Color(1, 1, 1, alpha), duration, ignoreTimeScale, true, false);
}

}  // namespace engine
