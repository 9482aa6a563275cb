// A canyon: layered red walls falling to a winding river, seen from the rim, the far walls hazy.
#include "assetbuilder/paintings/styles/style_kit.h"
#include "assetbuilder/paintings/styles/styles.h"

namespace paintings {

// A canyon is shaded in a single pass below a plain sky, with depth running from about 0 at the
// far rim to 1 at the bottom edge. That one value drives the river's bends, its width and the
// haze, so they agree on what is far. Wall colour is settled first and the river blended over it.
Scene paintCanyon(StyleContext& ctx) {
    const Palette& pal = ctx.palette;
    Scene scene = blankScene(ctx);
    Image& img = scene.reference;
    const float soft = pixelSoftness(img);
    const std::uint32_t seed = ctx.seed();
    gradientSky(img, pal, 0.25f);
    const Rgb rock = mix(pal.accents[0], pal.far, 0.4f);
    shadeRect(img, 0.0f, 0.18f, 1.0f, 1.0f, [&](float u, float v, Rgb& c) {
        const float depth = (v - 0.2f) / 0.8f;
        // The bends grow with depth, so the river is nearly straight far off and swings up to 0.18
        // close by.
        const float river = 0.5f + 0.18f * std::sin(v * 9.0f) * depth;
        const float gapHalf = 0.03f + 0.4f * depth * depth;
        const float wallTop = 0.2f + (fbm1(u * 5.0f, 3, seed) - 0.5f) * 0.05f;
        // Leaving early keeps the sky already painted here, which gives the rim its uneven line.
        if (v < wallTop) return;
        const float strata = std::sin(v * 70.0f + fbm(u * 3.0f, v * 3.0f, 3, seed) * 6.0f);
        Rgb wall = mix(rock, mix(pal.accents[1], pal.light, 0.3f), 0.3f + 0.3f * strata);
        wall = mix(wall, pal.skyLow, (1.0f - depth) * 0.5f);  // haze on the far walls
        wall = mix(wall, pal.shadow, u > river ? 0.35f : 0.0f);
        c = wall;
        if (std::fabs(u - river) < gapHalf * 0.12f + 0.01f && depth > 0.1f)
            blend(c, mix(pal.water, pal.light, 0.2f), coverageOf(std::fabs(u - river) - (gapHalf * 0.12f + 0.01f) + 0.004f, soft));
    });
    steadyStrokes(scene, ctx, 0.0f, 0.3f);
    return scene;
}

}  // namespace paintings
