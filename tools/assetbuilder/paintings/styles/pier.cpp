// A long wooden pier running straight out to sea, seen down its length, posts and rails closing
// in on the horizon.
#include "assetbuilder/paintings/styles/style_kit.h"
#include "assetbuilder/paintings/styles/styles.h"

namespace paintings {

Scene paintPier(StyleContext& ctx) {
    const Palette& pal = ctx.palette;
    Scene scene = blankScene(ctx);
    Image& img = scene.reference;
    const float soft = pixelSoftness(img);
    const float horizon = 0.45f;
    const float vu = ctx.params.number("vanish", 0.5f);
    paintSky(img, pal, {horizon, vu + 0.15f, horizon - 0.1f, 0.6f, 0.35f, 1.2f, ctx.seed()});
    paintWater(img, horizon, pal.water, vu + 0.15f, pal.glow, 0.5f, ctx.seed());
    const Rgb wood = mix(pal.accents[1], pal.shadow, 0.45f);
    shadeRect(img, 0.0f, horizon, 1.0f, 1.0f, [&](float u, float v, Rgb& c) {
        const float depth = (v - horizon) / (1.0f - horizon);
        const float half = 0.005f + depth * 0.42f;
        const float x = u - vu;
        if (std::fabs(x) < half && v > horizon + 0.005f) {
            const float plank = std::fmod(1.0f / std::max(depth, 0.01f), 1.0f);
            c = mix(mix(wood, pal.light, 0.25f), wood, plank < 0.15f ? 0.8f : 0.2f);
        }
        // Posts at both edges, one at each plank's end.
        for (float side : {-1.0f, 1.0f}) {
            const float post = std::fmod(1.0f / std::max(depth, 0.01f), 1.0f) < 0.3f ? 1.0f : 0.0f;
            blend(c, pal.shadow, coverageOf(std::fabs(u - vu - side * half) - 0.002f - depth * 0.01f, soft) * post);
        }
    });
    // The rails rise above the deck toward the viewer.
    shadeRect(img, 0.0f, horizon - 0.2f, 1.0f, 1.0f, [&](float u, float v, Rgb& c) {
        for (float side : {-1.0f, 1.0f}) {
            const float t = (u - vu) * side / 0.42f;
            if (t < 0.0f) continue;
            const float rail = horizon + t * (1.0f - horizon) - t * 0.2f;
            blend(c, mix(wood, pal.light, 0.2f), coverageOf(std::fabs(v - rail) - 0.002f - t * 0.006f, soft));
        }
    });
    steadyStrokes(scene, ctx, 0.0f, 0.2f);
    return scene;
}

}  // namespace paintings
