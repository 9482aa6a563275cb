// Under the sea: shafts of light from the surface, coral and weed on the sand, a shoal of fish.
#include "assetbuilder/paintings/styles/style_kit.h"
#include "assetbuilder/paintings/styles/styles.h"

namespace paintings {

// Builds the scene from back to front: graded water with light shafts, sand, seven plants, then
// the shoal, each layer blending over the one before. Shapes are signed distances, negative
// inside, which coverageOf turns into soft-edged opacity. Plants and fish each shade just a small
// rectangle, whose bounds must hold the whole shape.
Scene paintUnderwater(StyleContext& ctx) {
    const Palette& pal = ctx.palette;
    Scene scene = blankScene(ctx);
    Image& img = scene.reference;
    const float soft = pixelSoftness(img);
    const std::uint32_t seed = ctx.seed();
    shadeAll(img, [&](float u, float v, Rgb& c) {
        c = mix(mix(pal.water, pal.skyLow, 0.35f), mix(pal.water, pal.shadow, 0.6f), v);
        // The high power thins the wave to narrow shafts: 0.9 gives about 0.43, 0.7 only 0.06.
        // Clamping at zero comes first because an even power would turn the troughs into shafts
        // too.
        const float shaft = std::pow(std::max(0.0f, std::sin((u + v * 0.25f) * 14.0f + fbm1(u * 3.0f, 2, seed) * 3.0f)), 8.0f);
        blend(c, pal.light, shaft * 0.35f * (1.0f - v));
    });
    // Sand with ripples.
    shadeRect(img, 0.0f, 0.7f, 1.0f, 1.0f, [&](float u, float v, Rgb& c) {
        const float top = 0.8f + 0.04f * std::sin(u * 5.0f) + (fbm1(u * 6.0f, 3, seed) - 0.5f) * 0.04f;
        blend(c, mix(pal.light, pal.far, 0.4f + 0.1f * std::sin(v * 90.0f)), coverageOf(top - v, soft));
    });
    // Branching coral fans and swaying weed.
    for (int i = 0; i < 7; ++i) {
        const float u0 = ctx.rng.range(0.05f, 0.95f);
        const float h = ctx.rng.range(0.12f, 0.3f);
        // Even plants are single green stems; odd ones take an accent colour and gain two side
        // arms below.
        const Rgb colour = i % 2 ? pal.accents[static_cast<std::size_t>(i) % 3] : greenestOf(pal);
        const float phase = ctx.rng.range(0.0f, 6.0f);
        shadeRect(img, u0 - 0.12f, 0.84f - h, u0 + 0.12f, 0.86f, [&](float u, float v, Rgb& c) {
            // t runs from 0 at the root (v = 0.85) to 1 at the tip.
            const float t = (0.85f - v) / h;
            if (t < 0.0f || t > 1.0f) return;
            // The factor t pins the root in place and lets the tip swing furthest.
            const float sway = 0.03f * std::sin(t * 4.0f + phase) * t;
            float d = std::fabs(u - u0 - sway) - 0.008f * (1.0f - t * 0.5f);
            // Folding u around the stem draws both arms at once; they spread to 0.08 either side
            // at the tip, inside the rectangle's 0.12.
            if (i % 2) d = std::min(d, std::fabs(std::fabs(u - u0) - t * 0.08f) - 0.006f);
            blend(c, colour, coverageOf(d, soft));
        });
    }
    // The shoal: small fish, all heading one way.
    const float shoalU = ctx.rng.range(0.3f, 0.7f);
    const float shoalV = ctx.rng.range(0.25f, 0.45f);
    for (int i = 0; i < 14; ++i) {
        const float fu = shoalU + ctx.rng.range(-0.22f, 0.22f);
        const float fv = shoalV + ctx.rng.range(-0.12f, 0.12f);
        const float len = ctx.rng.range(0.03f, 0.05f);
        const Rgb body = i % 3 == 0 ? pal.accents[1] : pal.accents[0];
        // The tail reaches 1.6 len to the left, so the rectangle extends further on that side.
        shadeRect(img, fu - len * 2.0f, fv - len, fu + len * 1.2f, fv + len, [&](float u, float v, Rgb& c) {
            const float d = std::min(ellipseDistance(u, v, fu, fv, len, len * 0.4f),
                                     triangleDistance(u, v, fu - len * 0.8f, fv, fu - len * 1.6f, fv - len * 0.5f,
                                                      fu - len * 1.6f, fv + len * 0.5f));
            // Only the part above the fish's middle is lightened, up to 0.4 at the top of the
            // body.
            blend(c, mix(body, pal.light, std::max(0.0f, fv - v) / len), coverageOf(d, soft));
        });
    }
    steadyStrokes(scene, ctx, 0.0f, 0.4f);
    return scene;
}

}  // namespace paintings
