#pragma once
#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class Canvas;
class RectTransform;
struct UIDrawContext;

/// Base of everything the canvas draws (images, text, UI particles). A graphic draws its
/// colour multiplied by a tint that cross-fades move (the selectables' state colours use it),
/// and by the alpha of the canvas groups above it. With `m_RaycastTarget` it catches pointers:
/// the event system hit-tests them against the topmost such graphic under the pointer.
class Graphic : public Behaviour {
    RS_CLASS(Graphic, Behaviour)
public:
    Color m_Color = Color::White();
    bool m_RaycastTarget = true;

    void Awake() override;

    const Color& GetColor() const { return m_Color; }
    void SetColor(const Color& color) { m_Color = color; }
    void SetAlpha(float alpha) { m_Color.a = alpha; }
    bool IsRaycastTarget() const { return m_RaycastTarget; }
    void SetRaycastTarget(bool on) { m_RaycastTarget = on; }

    /// Moves the tint towards `target` over `duration` seconds (0: at once), in unscaled time
    /// when `ignoreTimeScale`. `useAlpha` / `useRGB` choose which channels move; the others keep
    /// their current tint. The tint multiplies the graphic's own colour.
    void CrossFadeColor(const Color& target, float duration, bool ignoreTimeScale, bool useAlpha, bool useRGB = true);
    void CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale);
    /// The tint now (white until a cross-fade ran).
    Color GetTint() const;
    /// Colour times tint: what is drawn, before canvas-group alpha.
    Color GetDisplayedColor() const;

    RectTransform* GetRectTransform() const;
    /// The root canvas this graphic is drawn by (null when it is under none).
    Canvas* GetCanvas() const;

    /// Whether a screen point hits this graphic (its rect by default).
    virtual bool HitTest(vec2 screenPoint) const;
    /// Adds this frame's geometry (only called while the graphic is active and under a canvas).
    virtual void Draw(UIDrawContext& context) = 0;

private:
    double Now() const;
    Color m_TintFrom = Color::White();
    Color m_TintTo = Color::White();
    double m_FadeStart = 0;
    float m_FadeDuration = 0;
    bool m_FadeUnscaled = true;
};

/// Channel-wise product of two colours.
inline Color MultiplyColors(const Color& a, const Color& b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

}  // namespace engine
