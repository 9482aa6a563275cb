// Fireworks bursting over a dark shore: rings of sparks in several colours, their light on the water.
#include "assetbuilder/paintings/styles/style_kit.h"
#include "assetbuilder/paintings/styles/styles.h"

namespace paintings {

// Paints five bursts on a night sky, then water from the shoreline down, then a dark shore
// silhouette over the seam between them. The order matters: the water covers burst light that
// falls below the shore, and the silhouette hides the water's upper edge. Each burst draws its
// place, size and ray count once, before its pixels are shaded.
Scene paintFireworks(StyleContext& ctx) {
    const Palette& pal = ctx.palette;
    Scene scene = blankScene(ctx);
    Image& img = scene.reference;
    const float soft = pixelSoftness(img);
    const float shore = 0.7f;
    shadeAll(img, [&](float, float v, Rgb& c) { c = mix(pal.shadow, mix(pal.skyTop, pal.shadow, 0.4f), v); });
    for (int i = 0; i < 5; ++i) {
        const float cu = ctx.rng.range(0.12f, 0.88f);
        const float cv = ctx.rng.range(0.12f, 0.5f);
        const float r = ctx.rng.range(0.08f, 0.17f);
        const Rgb spark = i == 4 ? pal.glow : pal.accents[static_cast<std::size_t>(i) % 3];
        const int rays = 18 + ctx.rng.below(10);
        shadeRect(img, cu - r * 1.3f, cv - r * 1.3f, cu + r * 1.3f, cv + r * 1.5f, [&](float u, float v, Rgb& c) {
            const float d = std::hypot(u - cu, v - cv);
            const float a = std::atan2(v - cv, u - cu);
            const float ray = std::fabs(std::remainder(a * static_cast<float>(rays) / 6.2831853f, 1.0f));
            const float along = d / r;
            // The glow has dropped to about 2% at 1.3 radii, so the rectangle's edge hardly shows.
            blend(c, spark, std::exp(-d / r * 2.0f) * 0.3f);
            // Scaling the angular offset by the distance keeps rays from widening as they go out,
            // and the final factor fades them toward the centre.
            if (along < 1.05f) blend(c, mix(spark, pal.light, 1.0f - along), smoothstep(0.12f, 0.02f, ray * along) * along);
        });
    }
    paintWater(img, shore, mix(pal.shadow, pal.water, 0.3f), 0.5f, pal.glow, 0.6f, ctx.seed());
    shadeRect(img, 0.0f, shore - 0.08f, 1.0f, shore + 0.03f, [&](float u, float v, Rgb& c) {
        const float top = shore - 0.02f - 0.04f * std::fabs(std::sin(u * 17.0f)) * (std::sin(u * 3.0f) > 0.0f ? 1.0f : 0.3f);
        // The larger of the two distances keeps just the band below the ridge line and above shore
        // + 0.01.
        blend(c, pal.shadow, coverageOf(std::max(top - v, v - shore - 0.01f), soft));
    });
    circlingStrokes(scene, ctx, 0.5f, 0.3f);
    return scene;
}

}  // namespace paintings
