// Small pieces the newer styles share: a blank scene of the context's size, the soft rim of one
// pixel and a stroke field that follows a fixed direction with some wobble.
#pragma once

#include "assetbuilder/paintings/draw.h"
#include "assetbuilder/paintings/scenery.h"
#include "assetbuilder/paintings/style.h"

#include <cmath>

namespace paintings {

inline Scene blankScene(const StyleContext& ctx, Rgb fill = {}) {
    Scene scene;
    scene.reference = Image(ctx.size, ctx.size, fill);
    return scene;
}

inline float pixelSoftness(const Image& image) {
    return 1.5f / static_cast<float>(image.width());
}

// Strokes at `angle` (radians), wobbling by `wobble`.
inline void steadyStrokes(Scene& scene, StyleContext& ctx, float angle, float wobble = 0.2f) {
    scene.flow.fill([angle](float, float) { return angle; });
    scene.flow.wobble(wobble, 3.0f, ctx.seed());
}

// Strokes around a centre, as on a turned bowl.
inline void circlingStrokes(Scene& scene, StyleContext& ctx, float cu, float cv) {
    scene.flow.fill([cu, cv](float u, float v) { return std::atan2(v - cv, u - cu) + 1.5707963f; });
    scene.flow.wobble(0.15f, 3.0f, ctx.seed());
}

// A vertical sky gradient from skyTop to skyLow down to `horizon`.
inline void gradientSky(Image& img, const Palette& pal, float horizon) {
    shadeRect(img, 0.0f, 0.0f, 1.0f, horizon + 0.01f,
              [&](float, float v, Rgb& c) { c = mix(pal.skyTop, pal.skyLow, std::pow(v / horizon, 1.3f)); });
}

}  // namespace paintings
