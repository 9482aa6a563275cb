// A stone bridge of three arches over a still river: the arches and their reflections close into
// rings, willows on the banks.
#include "assetbuilder/paintings/styles/style_kit.h"
#include "assetbuilder/paintings/styles/styles.h"

namespace paintings {

// The bridge picture is built back to front in one image: sky, a far ridge, the pierced stone
// wall, the water, then the willows, and last the stroke settings. Every height hangs off the
// waterline at 0.6, with v growing downward. Shapes are distances that are negative inside, and
// coverageOf turns them into soft-edged paint. Later passes lie over earlier ones, so the order is
// part of the picture.
Scene paintArchBridge(StyleContext& ctx) {
    const Palette& pal = ctx.palette;
    Scene scene = blankScene(ctx);
    Image& img = scene.reference;
    const float soft = pixelSoftness(img);
    const std::uint32_t seed = ctx.seed();
    const float water = 0.6f;
    paintSky(img, pal, {water, 0.8f, 0.25f, 0.4f, 0.45f, 1.0f, ctx.seed()});
    paintRidge(img, {water - 0.05f, 0.03f, 2.0f, false, pal.far, pal.mid, 0.1f, 0.05f, ctx.seed()});
    const Rgb stone = mix(mix(pal.far, pal.accents[1], 0.3f), pal.shadow, 0.35f);
    shadeRect(img, 0.0f, water - 0.2f, 1.0f, water + 0.005f, [&](float u, float v, Rgb& c) {
        const float deck = water - 0.17f;
        if (v < deck) return;
        float d = v - water;
        // Taking the larger of d and a negated circle cuts that circle out of the wall. Centres at
        // 0.22, 0.50 and 0.78 with radius 0.11 leave piers 0.06 wide at the waterline.
        for (int k = 0; k < 3; ++k) {
            const float au = 0.22f + 0.28f * static_cast<float>(k);
            d = std::max(d, -circleDistance(u, v, au, water, 0.11f));
        }
        d = std::max(d, deck - v);
        // Courses are 1/60 tall and bricks 1/30 long. Adding half the course number shifts every
        // second course by half a brick.
        const float brick = (std::fmod(v * 60.0f, 1.0f) < 0.1f || std::fmod(u * 30.0f + std::floor(v * 60.0f) * 0.5f, 1.0f) < 0.06f) ? 0.15f : 0.0f;
        blend(c, mix(stone, pal.shadow, brick + 0.2f * fbm(u * 20.0f, v * 20.0f, 2, seed)), coverageOf(d, soft));
        // The shade under each arch, darkest at its crown.
        for (int k = 0; k < 3; ++k) {
            const float au = 0.22f + 0.28f * static_cast<float>(k);
            const float inside = -circleDistance(u, v, au, water, 0.11f);
            if (inside > 0.0f && v < water) blend(c, pal.shadow, 0.55f * smoothstep(0.0f, 0.03f, inside));
        }
    });
    paintWater(img, water, mix(pal.water, pal.skyLow, 0.2f), 0.8f, pal.glow, 0.9f, ctx.seed());
    for (float u0 : {0.04f, 0.96f}) {
        shadeRect(img, u0 - 0.2f, 0.2f, u0 + 0.2f, water + 0.15f, [&](float u, float v, Rgb& c) {
            const float crown = ellipseDistance(u, v, u0, 0.38f, 0.16f, 0.2f);
            // Below v = 0.4 these strands also scale the coverage, so the solid crown breaks into
            // hanging threads.
            const float strands = 0.5f + 0.5f * std::sin(u * 140.0f + fbm1(v * 10.0f, 2, seed) * 4.0f);
            blend(c, mix(greenestOf(pal), pal.light, strands * 0.25f), coverageOf(crown, soft) * (v < 0.4f ? 1.0f : strands));
        });
    }
    steadyStrokes(scene, ctx, 0.0f);
    return scene;
}

}  // namespace paintings
