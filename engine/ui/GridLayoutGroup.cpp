/*
 * Computes a grid's column and row counts from its constraint, then drives each active child's
 * RectTransform into its cell. The grid registers with the canvas system while enabled. Arrange
 * records a snapshot of the settings it used, and SettingsChangedSinceArrange compares the present
 * fields with it, so a setting that affects placement has to be in Current as well.
 */
#include "engine/ui/GridLayoutGroup.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Register.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/ui/CanvasSystem.h"

namespace engine {

RS_REGISTER(RectOffset, "RectOffset") {
    b.Field<&RectOffset::m_Left>("m_Left");
    b.Field<&RectOffset::m_Right>("m_Right");
    b.Field<&RectOffset::m_Top>("m_Top");
    b.Field<&RectOffset::m_Bottom>("m_Bottom");
}

RS_REGISTER(GridLayoutGroup, "GridLayoutGroup") {
    b.Field<&GridLayoutGroup::m_Padding>("m_Padding");
    b.Field<&GridLayoutGroup::m_CellSize>("m_CellSize");
    b.Field<&GridLayoutGroup::m_Spacing>("m_Spacing");
    b.Field<&GridLayoutGroup::m_StartCorner>("m_StartCorner");
    b.Field<&GridLayoutGroup::m_StartAxis>("m_StartAxis");
    b.Field<&GridLayoutGroup::m_ChildAlignment>("m_ChildAlignment");
    b.Field<&GridLayoutGroup::m_Constraint>("m_Constraint");
    b.Field<&GridLayoutGroup::m_ConstraintCount>("m_ConstraintCount");
}

void GridLayoutGroup::OnEnable() { CanvasSystem::Get().RegisterGrid(*this); }

void GridLayoutGroup::OnDisable() {
    // The system is looked up and may be absent, in which case there is nothing to unregister
    // from.
    if (auto* system = World::Current().FindSystem<CanvasSystem>()) system->UnregisterGrid(*this);
}

GridLayoutGroup::Settings GridLayoutGroup::Current() const {
    return Settings{{m_Padding.m_Left, m_Padding.m_Right, m_Padding.m_Top, m_Padding.m_Bottom},
                    m_CellSize,
                    m_Spacing,
                    static_cast<int>(m_StartCorner),
                    static_cast<int>(m_StartAxis),
                    static_cast<int>(m_ChildAlignment),
                    static_cast<int>(m_Constraint),
                    m_ConstraintCount};
}

bool GridLayoutGroup::SettingsChangedSinceArrange() const { return !(Current() == m_Arranged); }

void GridLayoutGroup::Arrange(const UIRect& rect) {
    // Recorded before the early return, so a grid without children also counts as arranged.
    m_Arranged = Current();
    int count = 0;
    // This filter must match the one in the placing loop, or the indices there would not fit the
    // counts computed here.
    for (Transform* child : GetTransform().GetChildren())
        if (child->GetGameObject().IsActiveSelf() && child->GetGameObject().GetComponent<RectTransform>()) ++count;
    // Going on with no children would bring a flexible grid's columns or rows to 0 and divide by
    // it.
    if (count == 0) return;

    const vec2 cell = glm::max(m_CellSize, vec2(0));
    const vec2 pitch = cell + m_Spacing;
    const float innerWidth = rect.size.x - m_Padding.m_Left - m_Padding.m_Right;
    const float innerHeight = rect.size.y - m_Padding.m_Top - m_Padding.m_Bottom;
    const int fixed = std::max(1, m_ConstraintCount);
    int columns = 1, rows = 1;
    if (m_Constraint == GridConstraint::FixedColumnCount) {
        columns = fixed;
        // Rounds up, so a partly filled last row counts: 7 children in 3 columns give (7 + 2) / 3
        // = 3 rows.
        rows = (count + columns - 1) / columns;
    } else if (m_Constraint == GridConstraint::FixedRowCount) {
        rows = fixed;
        columns = (count + rows - 1) / rows;
    } else if (m_StartAxis == GridAxis::Horizontal) {
        // The last column has no gap after it, so one spacing is added to the width: 320 wide with
        // cells of 100 and spacing 10 gives 330 / 110 = 3 columns. The small extra keeps rounding
        // error from losing a column that just fits. At least one column is kept, and a pitch of
        // zero or less puts all children in one row.
        columns = pitch.x > 0 ? std::max(1, static_cast<int>(std::floor((innerWidth + m_Spacing.x + 1e-3f) / pitch.x))) : count;
        columns = std::min(columns, count);
        rows = (count + columns - 1) / columns;
    } else {
        rows = pitch.y > 0 ? std::max(1, static_cast<int>(std::floor((innerHeight + m_Spacing.y + 1e-3f) / pitch.y))) : count;
        rows = std::min(rows, count);
        columns = (count + rows - 1) / rows;
    }

    // The block of cells, aligned inside the padding (x from the left, y down from the top).
    const vec2 block(static_cast<float>(columns) * pitch.x - m_Spacing.x, static_cast<float>(rows) * pitch.y - m_Spacing.y);
    // The alignment is read as row * 3 + column, each 0 to 2, and becomes 0, half or all of the
    // free space. A block larger than the inner rect makes that space negative and sticks out
    // accordingly.
    const int alignColumn = static_cast<int>(m_ChildAlignment) % 3, alignRow = static_cast<int>(m_ChildAlignment) / 3;
    const float startX = m_Padding.m_Left + (innerWidth - block.x) * 0.5f * static_cast<float>(alignColumn);
    const float startY = m_Padding.m_Top + (innerHeight - block.y) * 0.5f * static_cast<float>(alignRow);
    const bool fromRight = m_StartCorner == GridCorner::UpperRight || m_StartCorner == GridCorner::LowerRight;
    const bool fromBottom = m_StartCorner == GridCorner::LowerLeft || m_StartCorner == GridCorner::LowerRight;

    int index = 0;
    for (Transform* child : GetTransform().GetChildren()) {
        auto* rt = child->GetGameObject().GetComponent<RectTransform>();
        if (!rt || !child->GetGameObject().IsActiveSelf()) continue;
        // Along the start axis the index wraps; across it, it steps once per full line. With 3
        // columns, index 4 is column 1, row 1.
        int column = m_StartAxis == GridAxis::Horizontal ? index % columns : index / rows;
        int row = m_StartAxis == GridAxis::Horizontal ? index / columns : index % rows;
        // Mirrors within the whole grid, so from the right a short last row leaves its gap on the
        // left.
        if (fromRight) column = columns - 1 - column;
        if (fromBottom) row = rows - 1 - row;
        const float left = startX + static_cast<float>(column) * pitch.x;
        const float top = startY + static_cast<float>(row) * pitch.y;
        const vec2 pivot = rt->GetPivot();
        // Anchored to the parent's top-left with y pointing up, hence the minus. The position is
        // that of the pivot: left 110, top 0, a 100 by 100 cell and a centred pivot give (160,
        // -50).
        rt->DriveByLayout(vec2(0, 1), vec2(0, 1), vec2(left + pivot.x * cell.x, -(top + (1 - pivot.y) * cell.y)), cell);
        ++index;
    }
}

}  // namespace engine
