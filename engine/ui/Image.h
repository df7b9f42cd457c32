#pragma once
#include <string>

#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine {

enum class ImageType { Simple, Filled };
/// Filled images show `m_FillAmount` of themselves: a share of the width, of the height, or of
/// a full turn around the centre.
enum class FillMethod { Horizontal, Vertical, Radial360 };

/// A picture or a box. With a sprite it draws `assets/sprites/<m_Sprite>.png` (tinted by the
/// colour); without one it draws a box of the colour whose corners are rounded by
/// `m_CornerRadius` canvas units (half the shorter side makes a pill or a circle).
class Image : public Graphic {
    RS_CLASS(Image, Graphic)
public:
    std::string m_Sprite;
    float m_CornerRadius = 0;
    bool m_PreserveAspect = false;
    ImageType m_Type = ImageType::Simple;
    FillMethod m_FillMethod = FillMethod::Radial360;
    /// Where filling starts. Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top. Radial360:
    /// the direction from the centre where the sweep begins: 0 bottom, 1 right, 2 top, 3 left.
    int m_FillOrigin = 0;
    float m_FillAmount = 1;
    bool m_FillClockwise = true;

    const std::string& GetSprite() const { return m_Sprite; }
    void SetSprite(const std::string& sprite) { m_Sprite = sprite; }
    float GetFillAmount() const { return m_FillAmount; }
    /// Clamped to 0..1.
    void SetFillAmount(float amount);
    void SetType(ImageType type) { m_Type = type; }
    void SetFillMethod(FillMethod method) { m_FillMethod = method; }
    void SetFillOrigin(int origin) { m_FillOrigin = origin; }
    void SetFillClockwise(bool clockwise) { m_FillClockwise = clockwise; }
    void SetCornerRadius(float radius) { m_CornerRadius = radius; }

    /// The outline of what is drawn, in local space: a star-shaped polygon around `center`
    /// (open, from the sweep's start to its end, when a radial fill is partial). Empty when
    /// nothing shows. The draw code and the tests share it.
    struct Shape {
        vec2 center{0};
        int count = 0;
        bool closed = true;
        static constexpr int kMaxPoints = 96;
        vec2 points[kMaxPoints];
    };
    void BuildShape(Shape& out, float pixelsPerUnit = 1) const;
    /// The rect the picture fills: the rect transform's, fitted to the sprite's aspect when asked.
    UIRect GetDrawRect() const;

    void Draw(UIDrawContext& context) override;
};

}  // namespace engine

RS_ENUM(engine::ImageType, Simple, Filled)
RS_ENUM(engine::FillMethod, Horizontal, Vertical, Radial360)
