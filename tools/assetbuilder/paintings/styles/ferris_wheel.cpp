// A Ferris wheel at a fair in the evening: the lit rim and spokes, cabins hanging from it,
// striped tents below.
#include "assetbuilder/paintings/styles/style_kit.h"
#include "assetbuilder/paintings/styles/styles.h"

namespace paintings {

// Paints an evening fair in layers: a sky gradient, the wheel's frame with its bulbs, the cabins
// over the rim, and last the tents and the ground. Frame and cabins share the centre, the radius,
// the spoke count and one random turn, and must keep using the same values for the cabins to hang
// from the spoke ends. The finished image gets strokes that circle the hub.
Scene paintFerrisWheel(StyleContext& ctx) {
    const Palette& pal = ctx.palette;
    Scene scene = blankScene(ctx);
    Image& img = scene.reference;
    const float soft = pixelSoftness(img);
    const float cu = ctx.params.number("wheel", 0.58f);
    const float cv = 0.42f;
    const float r = 0.3f;
    shadeAll(img, [&](float, float v, Rgb& c) { c = mix(pal.skyTop, mix(pal.glow, pal.skyLow, 0.5f), v); });
    const int spokes = 12;
    const float turn = ctx.rng.range(0.0f, 0.5f);
    shadeAll(img, [&](float u, float v, Rgb& c) {
        const float d = std::hypot(u - cu, v - cv);
        const float a = std::atan2(v - cv, u - cu) + turn;
        // The remainder is the offset from the nearest spoke, from -0.5 to 0.5 of a sector;
        // multiplying by the sector's arc length at d makes it a distance. Halfway between spokes
        // at the rim this is 0.5 * 0.3 * 6.283 / 12, about 0.079.
        const float spoke = std::fabs(std::remainder(a * spokes / 6.2831853f, 1.0f)) * d * 6.2831853f / spokes;
        // Outside the rim the value 1.0 stands for far away, so the spokes end there.
        float frame = std::min(std::fabs(d - r) - 0.006f, d < r ? spoke - 0.002f : 1.0f);
        frame = std::min(frame, std::fabs(d - r * 0.93f) - 0.003f);
        frame = std::min({frame, capsuleDistance(u, v, cu, cv, cu - 0.12f, 0.95f, 0.006f),
                          capsuleDistance(u, v, cu, cv, cu + 0.12f, 0.95f, 0.006f)});
        const float bulbs = std::fabs(std::remainder(a * 36.0f / 6.2831853f, 1.0f)) < 0.2f ? 1.0f : 0.0f;
        blend(c, mix(pal.shadow, pal.far, 0.3f), coverageOf(frame, soft));
        blend(c, pal.glow, coverageOf(std::fabs(d - r) - 0.008f, soft) * bulbs);
    });
    for (int k = 0; k < spokes; ++k) {
        // The frame adds turn to the pixel's angle, so spoke k itself sits at minus turn; the
        // cabins need the opposite sign to match.
        const float a = static_cast<float>(k) * 6.2831853f / spokes - turn;
        const float hu = cu + std::cos(a) * r;
        const float hv = cv + std::sin(a) * r + 0.03f;
        shadeRect(img, hu - 0.04f, hv - 0.04f, hu + 0.04f, hv + 0.04f, [&](float u, float v, Rgb& c) {
            blend(c, pal.accents[static_cast<std::size_t>(k) % 3], coverageOf(ellipseDistance(u, v, hu, hv, 0.026f, 0.022f), soft));
        });
    }
    shadeRect(img, 0.0f, 0.72f, 1.0f, 1.0f, [&](float u, float v, Rgb& c) {
        for (int t = 0; t < 4; ++t) {
            const float tu = 0.12f + 0.26f * static_cast<float>(t);
            const float d = std::min(triangleDistance(u, v, tu, 0.76f, tu - 0.1f, 0.86f, tu + 0.1f, 0.86f),
                                     boxDistance(u, v, tu - 0.09f, 0.86f, tu + 0.09f, 0.95f));
            // Adding 10 keeps the fmod argument positive across a tent, where u - tu stays within
            // 0.1 and the sum within 7.5 to 12.5. Each stripe is 0.04 wide.
            const bool stripe = std::fmod((u - tu) * 25.0f + 10.0f, 2.0f) < 1.0f;
            blend(c, stripe ? pal.accents[static_cast<std::size_t>(t) % 3] : pal.light, coverageOf(d, soft));
        }
        if (v > 0.95f) c = mix(pal.near, pal.shadow, 0.5f);
    });
    circlingStrokes(scene, ctx, cu, cv);
    return scene;
}

}  // namespace paintings
