/*
 * Lays out the active children that have a RectTransform, in child order. It counts the rows,
 * optionally fits its own height to them, then anchors each cell to the top-left corner and
 * positions it from there.
 */
#include "engine/ui/grid_layout_group.h"

#include "engine/core/game_object.h"
#include "engine/ui/rect_transform.h"

#include <algorithm>
#include <vector>

namespace engine {

void GridLayoutGroup::onAttached() {
    ensureRectTransform(gameObject());
}

void GridLayoutGroup::arrange() {
    RectTransform& self = ensureRectTransform(gameObject());
    std::vector<RectTransform*> cells;
    for (Transform* child : transform().children()) {
        if (!child->gameObject().activeSelf()) continue;
        if (auto* r = child->gameObject().getComponent<RectTransform>()) cells.push_back(r);
    }
    const int cols = std::max(1, columns);
    const int count = static_cast<int>(cells.size());
    // Rounds up: 7 cells in 3 columns make 3 rows, and no cells make 0, leaving only the padding
    // as height.
    const int rows = (count + cols - 1) / cols;
    if (fitHeight) {
        const float height = padding.top + padding.bottom + static_cast<float>(rows) * cellSize.y +
                             static_cast<float>(std::max(0, rows - 1)) * spacing.y;
        const Vec2 current = self.size();
        // Setters are skipped when nothing changed, as this runs every frame.
        if (current.y != height) self.setSize({current.x, height});
    }
    const Rect area = self.rect();
    // A single short row is centred by the cells it has; a short last row under full ones keeps
    // their columns.
    const int usedCols = std::min(cols, std::max(1, count));
    const float usedWidth =
        static_cast<float>(usedCols) * cellSize.x + static_cast<float>(usedCols - 1) * spacing.x;
    const float available = area.width - padding.left - padding.right;
    const float startX = padding.left + (centerColumns ? (available - usedWidth) * 0.5f : 0.0f);
    for (int i = 0; i < count; ++i) {
        RectTransform& cell = *cells[static_cast<std::size_t>(i)];
        const int row = i / cols;
        const int col = i % cols;
        // The cell's bottom-left corner relative to this rectangle's top-left corner.
        const Vec2 cornerFromTopLeft{
            startX + static_cast<float>(col) * (cellSize.x + spacing.x),
            -(padding.top + static_cast<float>(row) * (cellSize.y + spacing.y)) - cellSize.y};
        cell.setAnchors({0.0f, 1.0f}, {0.0f, 1.0f});
        cell.setSizeDelta(cellSize);
        // The anchored position places the pivot, not the corner: a first 100 x 100 cell at startX
        // 0 without top padding has its corner at (0, -100), and a central pivot moves that to
        // (50, -50).
        const Vec2 wanted = cornerFromTopLeft + cell.pivot() * cellSize;
        if (cell.anchoredPosition() != wanted) cell.setAnchoredPosition(wanted);
    }
}

}  // namespace engine
