// A koi pond seen from above: lily pads with flowers, orange and white fish under rippling water.
#include "assetbuilder/paintings/styles/style_kit.h"
#include "assetbuilder/paintings/styles/styles.h"

namespace paintings {

// Paints a pond from the bottom up: rippled water, six fish, then nine lily pads that may cover
// the fish. Places, sizes and angles come from ctx.rng, so the order of the draws decides the
// picture. Each shape is shaded inside a box that has to hold its whole outline.
Scene paintKoiPond(StyleContext& ctx) {
    const Palette& pal = ctx.palette;
    Scene scene = blankScene(ctx);
    Image& img = scene.reference;
    const float soft = pixelSoftness(img);
    const std::uint32_t seed = ctx.seed();
    shadeAll(img, [&](float u, float v, Rgb& c) {
        const float n = fbm(u * 4.0f, v * 4.0f, 4, seed);
        c = mix(mix(pal.water, pal.shadow, 0.45f), pal.water, n);
        // The high power thins each wave crest to a fine glint: 0.9 falls to about 0.12. Without
        // the clamp at 0 the even power would make the troughs glint too.
        blend(c, pal.light, std::pow(std::max(0.0f, std::sin((u * 0.7f + v) * 40.0f + n * 6.0f)), 20.0f) * 0.25f);
    });
    for (int i = 0; i < 6; ++i) {
        const float cu = ctx.rng.range(0.1f, 0.9f);
        const float cv = ctx.rng.range(0.1f, 0.9f);
        const float len = ctx.rng.range(0.07f, 0.11f);
        const float a = ctx.rng.range(0.0f, 6.28f);
        const float du = std::cos(a);
        const float dv = std::sin(a);
        const Rgb body = i % 3 == 2 ? pal.light : pal.accents[0];
        // The farthest tail corner lies 1.5 len along and, once bent, 0.91 len across, which is
        // 1.76 len from the centre, so 1.8 just holds the fish at any angle.
        shadeRect(img, cu - len * 1.8f, cv - len * 1.8f, cu + len * 1.8f, cv + len * 1.8f, [&](float u, float v, Rgb& c) {
            const float along = (u - cu) * du + (v - cv) * dv;
            const float across = -(u - cu) * dv + (v - cv) * du;
            // Shifting by the square of along curves the whole fish; at along = len the shift is
            // 0.25 len.
            const float bend = across - 0.25f * along * along / len;
            const float d = std::min(ellipseDistance(along, bend, 0.0f, 0.0f, len, len * 0.3f),
                                     triangleDistance(along, bend, -len * 0.85f, 0.0f, -len * 1.5f, -len * 0.35f,
                                                      -len * 1.5f, len * 0.35f));
            const float spot = fbm(u * 30.0f, v * 30.0f, 2, seed + static_cast<std::uint32_t>(i));
            blend(c, spot > 0.55f ? pal.light : body, coverageOf(d, soft) * 0.9f);
        });
    }
    for (int i = 0; i < 9; ++i) {
        const float cu = ctx.rng.range(0.0f, 1.0f);
        const float cv = ctx.rng.range(0.0f, 1.0f);
        const float r = ctx.rng.range(0.05f, 0.1f);
        const float notch = ctx.rng.range(0.0f, 6.28f);
        const Rgb leaf = mix(greenestOf(pal), pal.near, ctx.rng.range(0.0f, 0.4f));
        shadeRect(img, cu - r, cv - r, cu + r, cv + r, [&](float u, float v, Rgb& c) {
            const float a = std::atan2(v - cv, u - cu);
            // remainder brings the difference into -pi to pi, so a notch near the atan2 seam stays
            // whole. Adding r lifts the distance, which is -r at the centre, to 0 or more and so
            // cuts the wedge out.
            const float cut = std::fabs(std::remainder(a - notch, 6.2831853f)) < 0.25f ? r : 0.0f;
            blend(c, mix(leaf, pal.light, 0.15f * std::cos(a * 12.0f)), coverageOf(circleDistance(u, v, cu, cv, r) + cut, soft));
        });
        if (i % 3 == 0) paintSphere(img, cu, cv, r * 0.35f, pal.accents[1], pal.light, pal.accents[2]);
    }
    circlingStrokes(scene, ctx, 0.5f, 0.5f);
    return scene;
}

}  // namespace paintings
