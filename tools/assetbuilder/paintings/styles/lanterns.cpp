// Paper lanterns hung on strings across a night garden, each glowing in its own colour.
#include "assetbuilder/paintings/styles/style_kit.h"
#include "assetbuilder/paintings/styles/styles.h"

namespace paintings {

// Paints a dark garden and then three strings of lanterns, each row lower, larger and fuller than
// the one above, with 5, 6 and 7 lanterns. Within a row the string goes down first, so the
// lanterns hang in front of it. String and lanterns repeat the same sag formula, which must be
// changed in both places.
Scene paintLanterns(StyleContext& ctx) {
    const Palette& pal = ctx.palette;
    Scene scene = blankScene(ctx);
    Image& img = scene.reference;
    const float soft = pixelSoftness(img);
    const std::uint32_t seed = ctx.seed();
    shadeAll(img, [&](float u, float v, Rgb& c) {
        c = mix(mix(pal.shadow, pal.skyTop, 0.4f), mix(pal.shadow, pal.near, 0.4f), v);
        blend(c, mix(greenestOf(pal), pal.shadow, 0.5f), smoothstep(0.5f, 0.7f, fbm(u * 5.0f, v * 5.0f, 4, seed)) * v);
    });
    for (int row = 0; row < 3; ++row) {
        const float fr = static_cast<float>(row);
        const float y0 = 0.15f + fr * 0.22f;
        const float sag = 0.08f + fr * 0.02f;
        shadeAll(img, [&](float u, float v, Rgb& c) {
            // 4u(1 - u) is 0 at both sides and 1 in the middle, so the string starts at y0 and
            // hangs lowest, by sag, at u = 0.5.
            const float line = y0 + sag * 4.0f * u * (1.0f - u);
            blend(c, pal.shadow, coverageOf(std::fabs(v - line) - 0.002f, soft));
        });
        const int n = 5 + row;
        for (int i = 0; i < n; ++i) {
            // A jitter of 0.15 of a slot leaves neighbouring centres at least 0.7 of a slot apart.
            const float u0 = (static_cast<float>(i) + 0.5f + ctx.rng.range(-0.15f, 0.15f)) / static_cast<float>(n);
            const float v0 = y0 + sag * 4.0f * u0 * (1.0f - u0) + 0.05f;
            const float r = 0.035f + 0.01f * fr;
            const Rgb paper = pal.accents[static_cast<std::size_t>(i + row) % 3];
            shadeRect(img, u0 - r * 3.0f, v0 - r * 3.0f, u0 + r * 3.0f, v0 + r * 3.0f, [&](float u, float v, Rgb& c) {
                // At 3 radii the glow is down to about 0.014, so the box edge barely shows. It
                // goes down before the paper, which then covers its middle.
                blend(c, paper, std::exp(-std::hypot(u - u0, v - v0) / r * 1.2f) * 0.5f);
                const float d = ellipseDistance(u, v, u0, v0, r, r * 1.25f);
                const float rib = 0.85f + 0.15f * std::cos((v - v0) / r * 9.0f);
                blend(c, mix(paper, pal.glow, 0.5f * (1.0f - std::hypot(u - u0, v - v0) / r)) * rib, coverageOf(d, soft));
                blend(c, pal.shadow, coverageOf(boxDistance(u, v, u0 - r * 0.4f, v0 - r * 1.4f, u0 + r * 0.4f, v0 - r * 1.15f), soft));
            });
        }
    }
    steadyStrokes(scene, ctx, 0.8f, 0.4f);
    return scene;
}

}  // namespace paintings
