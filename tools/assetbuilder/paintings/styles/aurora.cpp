// Northern lights: green and violet curtains over a snowfield, a frozen lake and dark spruces.
#include "assetbuilder/paintings/styles/style_kit.h"
#include "assetbuilder/paintings/styles/styles.h"

namespace paintings {

// An aurora is laid over a night gradient, then stars, a snowy ridge, the lake and nine dark trees
// follow in front. The sky pass assigns its pixels outright, so it has to come first. The curtains
// are blended inside that same pass, one band after another, and the later passes cover whatever
// hangs too low.
Scene paintAurora(StyleContext& ctx) {
    const Palette& pal = ctx.palette;
    Scene scene = blankScene(ctx);
    Image& img = scene.reference;
    const std::uint32_t seed = ctx.seed();
    const float horizon = 0.68f;
    const Rgb night = mix(pal.shadow, pal.skyTop, 0.35f);
    const Rgb curtain = greenestOf(pal);
    shadeRect(img, 0.0f, 0.0f, 1.0f, horizon + 0.01f, [&](float u, float v, Rgb& c) {
        c = mix(night, mix(pal.skyTop, pal.water, 0.5f), v / horizon);
        for (int band = 0; band < 3; ++band) {
            const float fb = static_cast<float>(band);
            // The bands start 0.12 apart, at 0.22, 0.34 and 0.46. The sine and the noise bend each
            // one differently because both depend on the band number.
            const float line = 0.22f + 0.12f * fb + 0.08f * std::sin(u * (4.0f + fb) + fb * 2.0f) +
                               0.05f * (fbm1(u * 3.0f + fb, 3, seed) - 0.5f);
            const float below = v - line;
            if (below < -0.02f || below > 0.3f) continue;
            const float rays = 0.6f + 0.4f * std::sin(u * 160.0f + fbm1(u * 20.0f, 2, seed + band) * 8.0f);
            // Light jumps up just around the line and dies away below it: 0.1 lower, exp(-0.9)
            // leaves about 0.41. The max keeps the exponential from passing 1 above the line.
            const float glow = std::exp(-std::max(0.0f, below) * 9.0f) * smoothstep(-0.02f, 0.01f, below) * rays;
            blend(c, band == 1 ? pal.accents[2] : curtain, glow * 0.8f);
        }
    });
    paintStars(img, horizon * 0.6f, 40, pal.light, pal.glow, ctx.seed());
    paintRidge(img, {horizon, 0.05f, 2.0f, true, mix(pal.light, pal.far, 0.3f), pal.light, 0.2f, 0.04f, ctx.seed()});
    paintWater(img, 0.8f, mix(pal.water, curtain, 0.2f), 0.5f, curtain, 0.95f, ctx.seed());
    for (int i = 0; i < 9; ++i) {
        // Five trees go to the left quarter and four to the right, which keeps the middle of the
        // lake open.
        const float u = i < 5 ? ctx.rng.range(0.0f, 0.25f) : ctx.rng.range(0.75f, 1.0f);
        paintPine(img, u, 0.84f + ctx.rng.range(0.0f, 0.06f), ctx.rng.range(0.18f, 0.32f), pal.shadow, night, ctx.seed());
    }
    steadyStrokes(scene, ctx, 1.5707963f, 0.3f);
    return scene;
}

}  // namespace paintings
