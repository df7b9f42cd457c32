#pragma once
#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

/// Draws its object's graphic (a label, an icon, a box) once more underneath, offset by
/// `m_EffectDistance` (the graphic's own units, so it scales with the graphic) in
/// `m_EffectColor`: a drop shadow that lifts labels off the busy 3D scene behind them. With
/// `m_UseGraphicAlpha` the copy fades with the graphic (and its canvas groups).
class Shadow : public Behaviour {
    RS_CLASS(Shadow, Behaviour)
public:
    Color m_EffectColor{0, 0, 0, 0.5f};
    vec2 m_EffectDistance{1, -1};
    bool m_UseGraphicAlpha = true;

    void SetEffectColor(const Color& color) { m_EffectColor = color; }
    void SetEffectDistance(vec2 distance) { m_EffectDistance = distance; }

    /// How many copies it draws, and where (in the graphic's units).
    virtual int GetCopyCount() const { return 1; }
    virtual vec2 GetCopyOffset(int /*index*/) const { return m_EffectDistance; }
};

/// A Shadow drawn eight times around the graphic (the four sides and the four corners), which
/// outlines text and icons in the effect colour, `m_EffectDistance` thick.
class Outline : public Shadow {
    RS_CLASS(Outline, Shadow)
public:
    Outline() { m_EffectDistance = vec2(2, 2); }
    int GetCopyCount() const override { return 8; }
    vec2 GetCopyOffset(int index) const override;
};

}  // namespace engine
