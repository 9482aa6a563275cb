// A village on a snowy slope at night: roofs deep in snow, warm windows, smoke and falling flakes.
#include "assetbuilder/paintings/styles/style_kit.h"
#include "assetbuilder/paintings/styles/styles.h"

namespace paintings {

// Paints night sky, a far ridge and a snow slope, then seven houses with a wisp of smoke each, and
// finally scatters light dots over everything. Positions and sizes come from ctx.rng, so adding or
// reordering draws changes the layout that follows. The dots use the star painter and must stay
// last to appear in front of the houses.
Scene paintSnowVillage(StyleContext& ctx) {
    const Palette& pal = ctx.palette;
    Scene scene = blankScene(ctx);
    Image& img = scene.reference;
    const float soft = pixelSoftness(img);
    shadeAll(img, [&](float, float v, Rgb& c) { c = mix(mix(pal.shadow, pal.skyTop, 0.6f), pal.water, v * 0.6f); });
    paintRidge(img, {0.45f, 0.06f, 2.0f, true, mix(pal.light, pal.water, 0.3f), mix(pal.light, pal.far, 0.2f), 0.2f, 0.03f, ctx.seed()});
    shadeRect(img, 0.0f, 0.5f, 1.0f, 1.0f, [&](float u, float v, Rgb& c) {
        // The snow line runs from v = 0.62 at the left to 0.50 at the right.
        blend(c, mix(pal.light, pal.water, 0.15f + 0.1f * v), coverageOf(0.62f - 0.12f * u - v, soft));
    });
    for (int i = 0; i < 7; ++i) {
        const float u = 0.1f + 0.13f * static_cast<float>(i) + ctx.rng.range(-0.02f, 0.02f);
        // Uses the slope's own tilt of 0.12, so the row of houses descends and climbs with the
        // snow.
        const float v = 0.78f - 0.12f * u + ctx.rng.range(-0.05f, 0.08f);
        const float w = ctx.rng.range(0.08f, 0.12f);
        paintHouse(img, u, v, w, w * 0.8f, pal.accents[static_cast<std::size_t>(i) % 3], pal.light, pal.glow);
        shadeRect(img, u - w, v - w * 2.5f, u + w, v - w * 0.8f, [&](float x, float y, Rgb& c) {
            const float wisp = u + w * 0.3f + 0.015f * std::sin(y * 60.0f);
            blend(c, mix(pal.cloud, pal.skyTop, 0.3f), coverageOf(std::fabs(x - wisp) - 0.006f, soft) * 0.5f);
        });
    }
    paintStars(img, 1.0f, 90, pal.light, pal.light, ctx.seed());
    steadyStrokes(scene, ctx, 1.3f, 0.3f);
    return scene;
}

}  // namespace paintings
