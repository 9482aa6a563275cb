// A waterfall dropping between two mossy cliffs into a misty pool, ferns at the edges.
#include "assetbuilder/paintings/styles/style_kit.h"
#include "assetbuilder/paintings/styles/styles.h"

namespace paintings {

// Shades cliffs and falling water in one pass, split by distance from fallU, then lays pool and
// mist over their lower end and ferns in front. The brush directions are written straight into
// scene.flow, so they follow the same fallU as the picture.
Scene paintWaterfall(StyleContext& ctx) {
    const Palette& pal = ctx.palette;
    Scene scene = blankScene(ctx);
    Image& img = scene.reference;
    const float soft = pixelSoftness(img);
    const std::uint32_t seed = ctx.seed();
    const float fallU = ctx.params.number("fall", 0.5f);
    gradientSky(img, pal, 0.3f);
    const Rgb moss = greenestOf(pal);
    shadeRect(img, 0.0f, 0.1f, 1.0f, 1.0f, [&](float u, float v, Rgb& c) {
        // Half the width of the opening, growing from about 0.13 at the top to 0.16 at the pool.
        // The noise depends on v alone, so both cliff edges move in or out together.
        const float gap = 0.12f + 0.06f * v + (fbm1(v * 8.0f, 3, seed) - 0.5f) * 0.05f;
        const float rock = fbm(u * 7.0f, v * 5.0f, 4, seed);
        if (std::fabs(u - fallU) > gap) {
            c = mix(mix(pal.far, pal.shadow, rock * 0.7f), moss, smoothstep(0.55f, 0.75f, fbm(u * 12.0f, v * 12.0f, 3, seed)) * 0.8f);
            // Darkens the rock beside the water, fading out over 0.05.
            blend(c, pal.shadow, smoothstep(gap + 0.05f, gap, std::fabs(u - fallU)) * 0.5f);
        } else if (v < 0.72f) {
            // Noise fine in u and coarse in v gives long vertical streaks.
            const float streak = fbm(u * 60.0f, v * 3.0f, 2, seed + 1);
            c = mix(mix(pal.water, pal.light, 0.5f), pal.light, streak);
        }
    });
    shadeRect(img, 0.0f, 0.7f, 1.0f, 1.0f, [&](float u, float v, Rgb& c) {
        const float edge = 0.74f + 0.02f * std::sin(u * 9.0f);
        blend(c, mix(pal.water, pal.shadow, (v - edge) * 1.5f), coverageOf(edge - v, soft));
        // The mist falls off much faster vertically than sideways, so it lies as a low, wide bank
        // where the water lands.
        const float mist = std::exp(-std::fabs(v - 0.74f) * 18.0f) * std::exp(-std::fabs(u - fallU) * 4.0f);
        blend(c, pal.light, mist * 0.8f);
    });
    for (int i = 0; i < 10; ++i) {
        const float u0 = i < 5 ? ctx.rng.range(0.0f, 0.2f) : ctx.rng.range(0.8f, 1.0f);
        const float v0 = ctx.rng.range(0.8f, 1.0f);
        const float len = ctx.rng.range(0.08f, 0.16f);
        // Ferns on either side lean towards the middle.
        const float dir = u0 < 0.5f ? 1.0f : -1.0f;
        shadeRect(img, u0 - len, v0 - len, u0 + len, v0 + 0.01f, [&](float u, float v, Rgb& c) {
            const float t = std::clamp((u - u0) * dir / len, 0.0f, 1.0f);
            // The sine peaks at t = 0.6 and has dropped to about half at t = 1, so the frond rises
            // and then droops.
            const float arc = v0 - std::sin(t * 2.6f) * len * 0.6f;
            blend(c, mix(moss, pal.accents[1], 0.15f), coverageOf(std::fabs(v - arc) - 0.008f * (1.0f - t), soft));
        });
    }
    // A quarter turn makes strokes run vertically on the fall; elsewhere they tilt slightly. The
    // wobble comes afterwards to vary these base angles.
    scene.flow.fill([fallU](float u, float) { return std::fabs(u - fallU) < 0.15f ? 1.5707963f : 0.3f; });
    scene.flow.wobble(0.2f, 3.0f, ctx.seed());
    return scene;
}

}  // namespace paintings
