// A rainbow arching over a green valley after rain: a dark shower on one side, sun on the other.
#include "assetbuilder/paintings/styles/style_kit.h"
#include "assetbuilder/paintings/styles/styles.h"

namespace paintings {

// Lays shower, rain streaks and bow over a finished sky in a single shader that ends at the
// horizon. Two ridges and a house follow, and they must come later to stand in front of the bow's
// foot. Strokes get one slight slant throughout.
Scene paintRainbow(StyleContext& ctx) {
    const Palette& pal = ctx.palette;
    Scene scene = blankScene(ctx);
    Image& img = scene.reference;
    const std::uint32_t seed = ctx.seed();
    const float horizon = 0.66f;
    paintSky(img, pal, {horizon, 0.85f, 0.2f, 0.4f, 0.3f, 1.4f, ctx.seed()});
    shadeRect(img, 0.0f, 0.0f, 1.0f, horizon, [&](float u, float v, Rgb& c) {
        // The reversed edges give full strength left of u = 0.2 and none right of 0.6.
        blend(c, mix(pal.shadow, pal.cloud, 0.4f), smoothstep(0.6f, 0.2f, u) * 0.6f);
        const float rain = std::fmod(u * 80.0f + v * 30.0f + fbm1(u * 40.0f, 1, seed) * 2.0f, 1.0f);
        blend(c, pal.light, rain < 0.08f ? smoothstep(0.5f, 0.1f, u) * 0.25f : 0.0f);
        // The centre lies 0.05 below the horizon, which puts the top of the outer edge near v =
        // 0.24.
        const float r = std::hypot(u - 0.55f, (v - horizon - 0.05f) * 1.1f);
        const Rgb bands[6] = {pal.accents[0], mix(pal.accents[0], pal.glow, 0.5f), pal.glow, greenestOf(pal),
                              pal.water, pal.accents[2]};
        // Bands count inward from r = 0.52: r = 0.49 gives t = 2.5, hence bands[2]. The range test
        // below keeps the index within 0 to 5.
        const float t = (0.52f - r) / 0.012f;
        if (t >= 0.0f && t < 6.0f) blend(c, bands[static_cast<int>(t)], 0.7f);
    });
    paintRidge(img, {horizon, 0.05f, 2.0f, false, pal.far, pal.mid, 0.15f, 0.05f, ctx.seed()});
    paintRidge(img, {0.78f, 0.05f, 3.0f, false, greenestOf(pal), pal.near, 0.2f, 0.08f, ctx.seed()});
    paintHouse(img, 0.7f, 0.78f, 0.07f, 0.06f, pal.light, pal.accents[0], pal.shadow);
    steadyStrokes(scene, ctx, 0.3f, 0.3f);
    return scene;
}

}  // namespace paintings
