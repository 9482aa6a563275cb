// Jellyfish glowing in the dark deep, trailing long tentacles, motes of light drifting by.
#include "assetbuilder/paintings/styles/style_kit.h"
#include "assetbuilder/paintings/styles/styles.h"

namespace paintings {

// Paints a sea that darkens with depth, scatters small lights over it and adds five jellyfish from
// left to right. Each takes its place, size and phase from ctx.rng, so an added or moved draw
// changes those that follow. A later jellyfish blends over earlier ones where they overlap.
Scene paintJellyfish(StyleContext& ctx) {
    const Palette& pal = ctx.palette;
    Scene scene = blankScene(ctx);
    Image& img = scene.reference;
    const float soft = pixelSoftness(img);
    const std::uint32_t seed = ctx.seed();
    shadeAll(img, [&](float u, float v, Rgb& c) {
        c = mix(mix(pal.water, pal.shadow, 0.5f), pal.shadow, v);
        blend(c, pal.water, fbm(u * 4.0f, v * 4.0f, 3, seed) * 0.3f);
    });
    paintStars(img, 1.0f, 40, mix(pal.light, pal.water, 0.5f), pal.water, ctx.seed());
    for (int i = 0; i < 5; ++i) {
        const float cu = 0.12f + 0.19f * static_cast<float>(i) + ctx.rng.range(-0.04f, 0.04f);
        const float cv = ctx.rng.range(0.15f, 0.55f);
        const float r = ctx.rng.range(0.05f, 0.1f);
        const Rgb glow = pal.accents[static_cast<std::size_t>(i) % 3];
        const float phase = ctx.rng.range(0.0f, 6.0f);
        // The box runs to the bottom edge to hold the tentacles. At its sides, 2.5 radii out, the
        // glow is down to about 0.01, so the cut hardly shows.
        shadeRect(img, cu - r * 2.5f, cv - r * 2.5f, cu + r * 2.5f, 1.0f, [&](float u, float v, Rgb& c) {
            blend(c, glow, std::exp(-std::hypot(u - cu, v - cv) / r * 1.5f) * 0.4f);
            // Only the part of the ellipse above cv is drawn, which makes a dome.
            if (v < cv) {
                const float bell = ellipseDistance(u, v, cu, cv, r, r * 0.8f);
                blend(c, mix(glow, pal.light, 0.5f * (cv - v) / r), coverageOf(bell, soft) * 0.85f);
            } else {
                for (int k = -2; k <= 2; ++k) {
                    const float x0 = cu + static_cast<float>(k) * r * 0.35f;
                    const float wave = x0 + 0.02f * std::sin((v - cv) * 20.0f + phase + static_cast<float>(k));
                    // Tentacles fade out 5 radii below cv, so r = 0.08 gives a length of 0.4.
                    const float fade = std::max(0.0f, 1.0f - (v - cv) / (r * 5.0f));
                    blend(c, mix(glow, pal.light, 0.3f), coverageOf(std::fabs(u - wave) - 0.003f, soft) * fade);
                }
            }
        });
    }
    steadyStrokes(scene, ctx, 1.5707963f, 0.4f);
    return scene;
}

}  // namespace paintings
