// A field of sunflowers facing the viewer under a summer sky, the nearest heads large.
#include "assetbuilder/paintings/styles/style_kit.h"
#include "assetbuilder/paintings/styles/styles.h"

namespace paintings {

// Fills sky, a low ridge and a green field, then plants five rows of flowers from the horizon
// forward. Row depth drives position, head size and count together, so nearer rows have fewer,
// larger heads that cover those behind. Each flower is layered as stem, petals, then dark centre
// inside one rectangle. Small random offsets from ctx.rng break up the rows.
Scene paintSunflowers(StyleContext& ctx) {
    const Palette& pal = ctx.palette;
    Scene scene = blankScene(ctx);
    Image& img = scene.reference;
    const float soft = pixelSoftness(img);
    const float horizon = 0.45f;
    paintSky(img, pal, {horizon, 0.3f, 0.15f, 0.3f, 0.5f, 1.3f, ctx.seed()});
    paintRidge(img, {horizon, 0.02f, 2.0f, false, pal.far, greenestOf(pal), 0.1f, 0.05f, ctx.seed()});
    shadeRect(img, 0.0f, horizon + 0.01f, 1.0f, 1.0f, [&](float, float v, Rgb& c) {
        c = mix(greenestOf(pal), pal.near, (v - horizon) * 1.5f);
    });
    const Rgb petal = mix(pal.glow, pal.accents[0], 0.35f);
    // Rows from the back: small heads near the horizon, large ones in front.
    for (int row = 0; row < 5; ++row) {
        const float depth = static_cast<float>(row) / 4.0f;
        // Squaring depth packs the far rows together: v0 runs 0.49, 0.518, 0.603, 0.743, 0.94.
        const float v0 = horizon + 0.04f + depth * depth * 0.45f;
        const float r = 0.015f + depth * depth * 0.07f;
        // The smallest radius, 0.015, gives 26 heads and the largest, 0.085, gives 5.
        const int n = static_cast<int>(1.0f / (r * 2.6f)) + 1;
        for (int i = 0; i < n; ++i) {
            const float u0 = (static_cast<float>(i) + 0.5f + ctx.rng.range(-0.2f, 0.2f)) / static_cast<float>(n);
            const float cv = v0 + ctx.rng.range(-0.01f, 0.01f);
            // The rectangle reaches the bottom of the canvas to leave room for the stem.
            shadeRect(img, u0 - r * 2.0f, cv - r * 2.0f, u0 + r * 2.0f, 1.0f, [&](float u, float v, Rgb& c) {
                blend(c, mix(greenestOf(pal), pal.shadow, 0.3f), coverageOf(std::max(std::fabs(u - u0) - r * 0.12f, cv - v), soft));
                const float a = std::atan2(v - cv, u - u0);
                // The absolute cosine peaks sixteen times per turn, giving sixteen petals that
                // reach 1.35 r, within the rectangle's 2 r.
                const float rim = r * (1.0f + 0.35f * std::pow(std::fabs(std::cos(a * 8.0f)), 0.6f));
                blend(c, mix(petal, pal.light, 0.2f * std::sin(a * 16.0f)), coverageOf(circleDistance(u, v, u0, cv, rim), soft));
                blend(c, mix(pal.shadow, pal.accents[0], 0.3f), coverageOf(circleDistance(u, v, u0, cv, r * 0.55f), soft));
            });
        }
    }
    steadyStrokes(scene, ctx, 0.0f, 0.4f);
    return scene;
}

}  // namespace paintings
