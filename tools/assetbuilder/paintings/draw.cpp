/*
 * Signed distance to a triangle: the size comes from the nearest edge, the sign from the side of
 * each edge the point lies on.
 */
#include "assetbuilder/paintings/draw.h"

namespace paintings {

float triangleDistance(float u, float v, float ax, float ay, float bx, float by, float cx, float cy) {
    auto edge = [&](float x0, float y0, float x1, float y1) {
        return capsuleDistance(u, v, x0, y0, x1, y1, 0.0f);
    };
    const float d = std::min({edge(ax, ay, bx, by), edge(bx, by, cx, cy), edge(cx, cy, ax, ay)});
    auto side = [&](float x0, float y0, float x1, float y1) {
        return (x1 - x0) * (v - y0) - (y1 - y0) * (u - x0);
    };
    const float s0 = side(ax, ay, bx, by);
    const float s1 = side(bx, by, cx, cy);
    const float s2 = side(cx, cy, ax, ay);
    // Accepting all signs positive or all negative lets the corners run in either direction.
    const bool inside = (s0 >= 0 && s1 >= 0 && s2 >= 0) || (s0 <= 0 && s1 <= 0 && s2 <= 0);
    return inside ? -d : d;
}

}  // namespace paintings
