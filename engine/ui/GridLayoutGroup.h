#pragma once
#include "engine/core/ClassInfo.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine {

/// Padding inside a layout group's rect, in canvas units.
struct RectOffset {
    RS_RECORD(RectOffset)
public:
    float m_Left = 0, m_Right = 0, m_Top = 0, m_Bottom = 0;
};

enum class GridCorner { UpperLeft, UpperRight, LowerLeft, LowerRight };
enum class GridAxis { Horizontal, Vertical };
enum class GridConstraint { Flexible, FixedColumnCount, FixedRowCount };

/// Lays the active children of its object out in a grid of equal cells (shop pages side by
/// side, icon grids): in rows from the start corner along the start axis, `m_Spacing` apart,
/// inside `m_Padding`, the block aligned by `m_ChildAlignment`. The children's anchors, position
/// and size are driven: each child sits in its cell, anchored to the top-left corner.
class GridLayoutGroup : public Behaviour {
    RS_CLASS(GridLayoutGroup, Behaviour)
public:
    RectOffset m_Padding;
    vec2 m_CellSize{100, 100};
    vec2 m_Spacing{0, 0};
    GridCorner m_StartCorner = GridCorner::UpperLeft;
    GridAxis m_StartAxis = GridAxis::Horizontal;
    TextAnchor m_ChildAlignment = TextAnchor::UpperLeft;
    GridConstraint m_Constraint = GridConstraint::Flexible;
    int m_ConstraintCount = 2;

    vec2 GetCellSize() const { return m_CellSize; }
    vec2 GetSpacing() const { return m_Spacing; }
    const RectOffset& GetPadding() const { return m_Padding; }

    void OnEnable() override;
    void OnDisable() override;

    /// Places the children in `rect` (this object's local rect); the layout pass calls it before
    /// laying the children out.
    void Arrange(const UIRect& rect);
    /// True when a setting above was changed since the last Arrange (the canvases lay out again
    /// only when something changed, and the settings are plain fields).
    bool SettingsChangedSinceArrange() const;

private:
    struct Settings {
        float padding[4] = {};
        vec2 cellSize{0}, spacing{0};
        int corner = 0, axis = 0, alignment = 0, constraint = 0, constraintCount = 0;
        friend bool operator==(const Settings&, const Settings&) = default;
    };
    Settings Current() const;
    Settings m_Arranged;
};

}  // namespace engine

RS_ENUM(engine::GridCorner, UpperLeft, UpperRight, LowerLeft, LowerRight)
RS_ENUM(engine::GridAxis, Horizontal, Vertical)
RS_ENUM(engine::GridConstraint, Flexible, FixedColumnCount, FixedRowCount)
