// A flock of birds in a long wavering line across a wide evening sky over flat marshland.
#include "assetbuilder/paintings/styles/style_kit.h"
#include "assetbuilder/paintings/styles/styles.h"

namespace paintings {

// A flock is strung over an evening sky and a flat marsh. The marsh pass settles each pixel in
// turn as reeds, water or flowers, and the last match wins. Each of the 26 birds is then one
// curved stroke, mirrored about its body.
Scene paintBirds(StyleContext& ctx) {
    const Palette& pal = ctx.palette;
    Scene scene = blankScene(ctx);
    Image& img = scene.reference;
    const float soft = pixelSoftness(img);
    const std::uint32_t seed = ctx.seed();
    const float horizon = 0.82f;
    paintSky(img, pal, {horizon, 0.25f, 0.7f, 0.7f, 0.35f, 2.0f, ctx.seed()});
    shadeRect(img, 0.0f, horizon, 1.0f, 1.0f, [&](float u, float v, Rgb& c) {
        // The noise changes ten times faster across than down, which draws it out into upright
        // reeds.
        const float reeds = fbm(u * 40.0f, v * 4.0f, 2, seed);
        c = mix(mix(pal.mid, pal.accents[1], 0.2f), pal.shadow, reeds * 0.6f);
        if (std::fabs(std::sin(u * 7.0f + v * 30.0f)) < 0.15f) c = mix(pal.water, pal.glow, 0.3f);
        // Flowering rushes.
        if (fbm(u * 60.0f, v * 60.0f, 2, seed + 1) > 0.7f) c = u < 0.5f ? pal.accents[0] : pal.accents[2];
    });
    for (int i = 0; i < 26; ++i) {
        const float t = static_cast<float>(i) / 25.0f;
        // t carries the line from left to right while it climbs from 0.5 to 0.2. Size falls from
        // 0.03 to 0.012 along the way, so the flock seems to fly off.
        const float bu = 0.08f + t * 0.84f + ctx.rng.range(-0.02f, 0.02f);
        const float bv = 0.5f - 0.3f * t + 0.06f * std::sin(t * 9.0f) + ctx.rng.range(-0.03f, 0.03f);
        const float s = 0.012f + 0.018f * (1.0f - t);
        const float flap = ctx.rng.range(-0.4f, 0.4f);
        shadeRect(img, bu - s * 1.2f, bv - s, bu + s * 1.2f, bv + s, [&](float u, float v, Rgb& c) {
            const float x = std::fabs(u - bu) / s;
            // x is 0 at the body and 1 at the wingtip. With flap at 0.4 the tip ends 0.1 s above
            // the body, with -0.4 it hangs 0.7 s below.
            const float curve = bv - s * (0.5f + flap) * x + s * 0.8f * x * x;
            // The wing thins from 0.144 s at the body to 0.024 s at the tip. The last factor ends
            // it there, because the rectangle goes on to 1.2 s.
            blend(c, pal.shadow, coverageOf(std::fabs(v - curve) - s * 0.12f * (1.2f - x), soft) * (x < 1.0f ? 1.0f : 0.0f));
        });
    }
    steadyStrokes(scene, ctx, 0.0f, 0.3f);
    return scene;
}

}  // namespace paintings
