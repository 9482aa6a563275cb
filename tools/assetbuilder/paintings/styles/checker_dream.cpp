// A dreamlike plain: a chequered floor running to a low horizon, great spheres resting on it,
// long shadows under a pale sky.
#include "assetbuilder/paintings/styles/style_kit.h"
#include "assetbuilder/paintings/styles/styles.h"

namespace paintings {

// A chequered plain is shaded by undoing perspective for each pixel, and three balls are set on
// it, each with a shadow. The sky comes first and the floor starts at the same horizon. Each
// shadow is painted just before its ball, so the ball covers the near end of it.
Scene paintCheckerDream(StyleContext& ctx) {
    const Palette& pal = ctx.palette;
    Scene scene = blankScene(ctx);
    Image& img = scene.reference;
    const float horizon = 0.5f;
    gradientSky(img, pal, horizon);
    shadeRect(img, 0.0f, horizon, 1.0f, 1.0f, [&](float u, float v, Rgb& c) {
        // The floor of 0.002 avoids a division by zero at the horizon itself.
        const float depth = std::max(v - horizon, 0.002f);
        const float z = 0.1f / depth;
        const float x = (u - 0.5f) * z * 4.0f;
        // An odd sum makes a dark square. Left of the middle the sum can be negative and the
        // remainder -1, so the test is against 0 and not 1.
        const bool dark = (static_cast<int>(std::floor(x)) + static_cast<int>(std::floor(z * 3.0f))) % 2 != 0;
        c = mix(dark ? pal.accents[0] : pal.light, pal.skyLow, std::exp(-depth * 12.0f));
    });
    const struct {
        float u, v, r;
        int colour;
    } balls[] = {{0.3f, 0.8f, 0.11f, 1}, {0.68f, 0.66f, 0.07f, 2}, {0.55f, 0.57f, 0.035f, 0}};
    for (const auto& b : balls) {
        const float soft = pixelSoftness(img);
        // v is where the ball touches the floor, so its centre lies r higher. The shadow starts
        // 0.6 r left of that point and ends 3 r to the right.
        shadeRect(img, b.u - b.r * 3.0f, b.v - b.r * 2.2f, b.u + b.r * 3.0f, b.v + b.r * 0.5f, [&](float u, float v, Rgb& c) {
            blend(c, pal.shadow, coverageOf(ellipseDistance(u, v, b.u + b.r * 1.2f, b.v, b.r * 1.8f, b.r * 0.3f), soft) * 0.5f);
        });
        paintSphere(img, b.u, b.v - b.r, b.r, b.colour == 0 ? pal.glow : pal.accents[static_cast<std::size_t>(b.colour)],
                    pal.light, pal.shadow);
    }
    steadyStrokes(scene, ctx, 0.0f, 0.15f);
    return scene;
}

}  // namespace paintings
