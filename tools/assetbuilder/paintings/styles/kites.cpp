// Kites with long ribbon tails flying over a beach, sand and surf along the bottom.
#include "assetbuilder/paintings/styles/style_kit.h"
#include "assetbuilder/paintings/styles/styles.h"

namespace paintings {

// Paints the sky, then surf and sand from v = 0.78 down, then four kites over both, so a low tail
// can cross the beach. Kites are spaced 0.23 apart with a random shift, and each pairs two
// accents. Diamond and tail are shaded together in one box.
Scene paintKites(StyleContext& ctx) {
    const Palette& pal = ctx.palette;
    Scene scene = blankScene(ctx);
    Image& img = scene.reference;
    const float soft = pixelSoftness(img);
    paintSky(img, pal, {0.8f, 0.2f, 0.1f, 0.3f, 0.25f, 1.5f, ctx.seed()});
    shadeRect(img, 0.0f, 0.78f, 1.0f, 1.0f, [&](float u, float v, Rgb& c) {
        const float foam = 0.86f + 0.01f * std::sin(u * 30.0f);
        c = v < foam ? mix(pal.water, pal.light, smoothstep(foam - 0.02f, foam, v)) : mix(pal.light, pal.far, 0.3f + (v - foam));
    });
    const int count = 4;
    for (int i = 0; i < count; ++i) {
        const float ku = 0.15f + 0.23f * static_cast<float>(i) + ctx.rng.range(-0.05f, 0.05f);
        const float kv = ctx.rng.range(0.12f, 0.45f);
        const float s = ctx.rng.range(0.05f, 0.08f);
        const Rgb a = pal.accents[static_cast<std::size_t>(i) % 3];
        const Rgb b = pal.accents[static_cast<std::size_t>(i + 1) % 3];
        const float sway = ctx.rng.range(2.0f, 4.0f);
        shadeRect(img, ku - s * 2.5f, kv - s * 1.5f, ku + s * 2.5f, kv + 0.4f, [&](float u, float v, Rgb& c) {
            // A diamond in four panels, then its tail.
            const float d = std::fabs(u - ku) / (s * 0.7f) + std::fabs(v - kv) / s - 1.0f;
            // d has no unit: it is 0 on the diamond's edge and -1 at its centre. Times s * 0.5 it
            // comes close to a distance in picture units, which soft is measured in. The
            // comparison gives opposite quarters the same colour.
            blend(c, (u < ku) == (v < kv) ? a : b, coverageOf(d * s * 0.5f, soft));
            const float t = v - kv - s;
            if (t > 0.0f) {
                const float tail = ku + 0.04f * std::sin(t * sway * 6.0f) * (t * 3.0f);
                // Stripes change every 0.025 of t. The box ends near t = 0.4 - s, at most 0.35, so
                // the fade factor 1 - 2t stays positive.
                blend(c, std::fmod(t * 20.0f, 1.0f) < 0.5f ? a : pal.light, coverageOf(std::fabs(u - tail) - 0.004f, soft) * (1.0f - t * 2.0f));
            }
        });
    }
    steadyStrokes(scene, ctx, 0.2f, 0.3f);
    return scene;
}

}  // namespace paintings
