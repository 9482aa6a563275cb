// Axis-aligned rectangles: Rect in float units (sprite rectangles, uv rectangles, screen areas) and
// RectInt in whole pixels (read-back areas, clip rectangles). Origin at the bottom-left.
#pragma once

#include <algorithm>

namespace engine {

struct Rect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    constexpr float xMax() const { return x + width; }
    constexpr float yMax() const { return y + height; }
    friend constexpr bool operator==(const Rect&, const Rect&) = default;
};

struct RectInt {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    constexpr int xMax() const { return x + width; }
    constexpr int yMax() const { return y + height; }
    constexpr bool empty() const { return width <= 0 || height <= 0; }
    friend constexpr bool operator==(const RectInt&, const RectInt&) = default;

    // The overlap of two rectangles; empty (zero size) when they do not meet.
    static constexpr RectInt intersect(const RectInt& a, const RectInt& b) {
        const int x0 = std::max(a.x, b.x);
        const int y0 = std::max(a.y, b.y);
        const int x1 = std::min(a.xMax(), b.xMax());
        const int y1 = std::min(a.yMax(), b.yMax());
        if (x1 <= x0 || y1 <= y0) {
            return {x0, y0, 0, 0};
        }
        return {x0, y0, x1 - x0, y1 - y0};
    }
};

}  // namespace engine
