// A castle in silhouette on a crag under a great moon, bats of cloud drifting past.
#include "assetbuilder/paintings/styles/style_kit.h"
#include "assetbuilder/paintings/styles/styles.h"

namespace paintings {

// The castle and its crag are merged into one dark silhouette in front of a moonlit sky, then
// water covers the foot of the rock. The sky pass overwrites every pixel, so moon and stars must
// follow it. The moon's position goes to both paintSun and paintWater, which keeps the two in
// line.
Scene paintCastle(StyleContext& ctx) {
    const Palette& pal = ctx.palette;
    Scene scene = blankScene(ctx);
    Image& img = scene.reference;
    const float soft = pixelSoftness(img);
    const std::uint32_t seed = ctx.seed();
    const float mu = ctx.params.number("moonU", 0.62f);
    shadeAll(img, [&](float, float v, Rgb& c) { c = mix(mix(pal.shadow, pal.skyTop, 0.6f), pal.skyLow, v * 0.9f); });
    paintSun(img, mu, 0.35f, 0.2f, mix(pal.glow, pal.light, 0.5f), 0.6f);
    paintStars(img, 0.6f, 25, pal.light, pal.glow, ctx.seed());
    const Rgb dark = mix(pal.shadow, pal.skyTop, 0.15f);
    shadeAll(img, [&](float u, float v, Rgb& c) {
        // The rock stands highest, near 0.62, in the middle and falls to about 0.87 at the sides,
        // just above the water at 0.9.
        const float crag = 0.62f + 0.25f * std::pow(std::fabs(u - 0.5f) * 2.0f, 1.5f) + (fbm1(u * 10.0f, 3, seed) - 0.5f) * 0.05f;
        float d = crag - v;
        // Keep, towers with battlements, a wall between.
        auto tower = [&](float cu, float w, float top) {
            // Teeth and gaps are 0.4 w wide, measured outward from the tower's middle, so the
            // battlements are symmetric. In a gap the top sits 0.015 lower.
            const float merlon = std::fmod(std::fabs(u - cu) / (w * 0.4f), 2.0f) < 1.0f ? 0.0f : 0.015f;
            // The foot is sunk 0.05 into the crag so that no sky shows under a tower on the slope.
            return boxDistance(u, v, cu - w, top + merlon, cu + w, crag + 0.05f);
        };
        d = std::min({d, tower(0.5f, 0.06f, 0.34f), tower(0.36f, 0.035f, 0.44f), tower(0.64f, 0.035f, 0.42f),
                      boxDistance(u, v, 0.36f, 0.52f, 0.64f, crag + 0.05f)});
        // The roof's base matches the keep exactly, from 0.44 to 0.56 at v = 0.34.
        d = std::min(d, triangleDistance(u, v, 0.5f, 0.26f, 0.44f, 0.34f, 0.56f, 0.34f));
        blend(c, dark, coverageOf(d, soft));
        const bool window = (std::fabs(u - 0.5f) < 0.008f && std::fabs(v - 0.4f) < 0.015f) ||
                            (std::fabs(u - 0.36f) < 0.006f && std::fabs(v - 0.5f) < 0.012f);
        if (window) blend(c, pal.glow, 0.9f);
    });
    paintWater(img, 0.9f, mix(pal.water, pal.shadow, 0.5f), mu, pal.glow, 0.7f, ctx.seed());
    steadyStrokes(scene, ctx, 0.2f, 0.3f);
    return scene;
}

}  // namespace paintings
