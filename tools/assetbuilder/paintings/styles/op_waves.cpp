// Bands of colour rippling across the picture like a flag in the wind, as in optical art.
#include "assetbuilder/paintings/styles/style_kit.h"
#include "assetbuilder/paintings/styles/styles.h"

namespace paintings {

Scene paintOpWaves(StyleContext& ctx) {
    const Palette& pal = ctx.palette;
    Scene scene = blankScene(ctx);
    Image& img = scene.reference;
    const float phase = ctx.rng.range(0.0f, 6.0f);
    const float bands = ctx.params.number("bands", 14.0f);
    const Rgb colours[5] = {pal.accents[0], pal.light, pal.accents[1], pal.water, pal.accents[2]};
    shadeAll(img, [&](float u, float v, Rgb& c) {
        const float wave = 0.06f * std::sin(u * 7.0f + phase) + 0.03f * std::sin(u * 13.0f - v * 4.0f);
        const float x = (v + wave) * bands;
        const int band = static_cast<int>(std::floor(x + 100.0f)) % 5;
        const float edge = std::fabs(x - std::round(x));
        c = colours[band];
        // Shade the bands where they bend, so they read as a surface.
        c = mix(c, pal.shadow, 0.35f * (0.5f + 0.5f * std::sin(u * 7.0f + phase + 1.2f)));
        blend(c, pal.shadow, smoothstep(0.06f, 0.0f, edge) * 0.4f);
    });
    steadyStrokes(scene, ctx, 0.0f, 0.1f);
    scene.edgeAlign = 0.9f;
    return scene;
}

}  // namespace paintings
