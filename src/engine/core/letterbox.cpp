#include "engine/core/letterbox.h"

#include <algorithm>
#include <cmath>

namespace engine {

Letterbox fitPortrait(int width, int height, float aspect) {
    Letterbox box;
    if (width <= 0 || height <= 0 || aspect <= 0.0f) return box;
    // A window within a pixel of the aspect keeps all its pixels (no one-pixel bars).
    const int fullWidth = static_cast<int>(std::lround(static_cast<float>(height) * aspect));
    if (std::abs(fullWidth - width) <= 1) {
        box.width = width;
        box.height = height;
    } else if (fullWidth < width) {
        box.width = std::max(1, fullWidth);
        box.height = height;
    } else {
        box.width = width;
        box.height = std::max(1, static_cast<int>(std::lround(static_cast<float>(width) / aspect)));
    }
    box.x = (width - box.width) / 2;
    box.y = (height - box.height) / 2;
    return box;
}

}  // namespace engine
