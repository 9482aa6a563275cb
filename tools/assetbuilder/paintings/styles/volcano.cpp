// A volcano: a lone cone with glowing lava running down, a plume of smoke across a red sky,
// dark fields in front.
#include "assetbuilder/paintings/styles/style_kit.h"
#include "assetbuilder/paintings/styles/styles.h"

namespace paintings {

// Sky glow, plume, cone, lava and crater light all hang on one horizontal position, peakU, so
// moving the peak moves them together. They are painted from back to front: the cone hides the
// foot of the plume, and the dark ridge goes on last, over the cone.
Scene paintVolcano(StyleContext& ctx) {
    const Palette& pal = ctx.palette;
    Scene scene = blankScene(ctx);
    Image& img = scene.reference;
    const float soft = pixelSoftness(img);
    const std::uint32_t seed = ctx.seed();
    const float peakU = ctx.params.number("peak", 0.55f);
    const Rgb fire = mix(pal.accents[0], pal.glow, 0.4f);
    shadeAll(img, [&](float u, float v, Rgb& c) {
        c = mix(pal.skyTop, pal.skyLow, v);
        blend(c, fire, std::exp(-std::hypot(u - peakU, v - 0.3f) * 6.0f) * 0.7f);
    });
    // The plume leans with the wind.
    shadeRect(img, 0.0f, 0.0f, 1.0f, 0.45f, [&](float u, float v, Rgb& c) {
        // Higher up, the plume drifts right and widens: at v = 0 its centre is 0.27 past the peak
        // and its width 0.155, against 0.05 at the crater.
        const float centre = peakU + (0.3f - v) * 0.9f;
        const float width = 0.05f + (0.3f - v) * 0.35f;
        const float n = fbm(u * 6.0f, v * 6.0f, 4, seed);
        const float inside = smoothstep(width, width * 0.4f, std::fabs(u - centre) + (n - 0.5f) * 0.15f);
        blend(c, mix(pal.cloud, pal.shadow, 0.5f + 0.4f * n), inside * 0.9f);
    });
    shadeRect(img, 0.0f, 0.28f, 1.0f, 1.0f, [&](float u, float v, Rgb& c) {
        // The power below 1 makes the flanks steep at the peak and gentler further out: 0.1 to the
        // side the surface lies at about v = 0.43.
        const float slope = 0.3f + std::pow(std::fabs(u - peakU), 0.85f) * 0.9f;
        // The second test cuts the tip off at v = 0.33, leaving the sky and smoke behind it
        // visible as a flat crater. Returning here also keeps the lava on the rock.
        if (v < slope || (std::fabs(u - peakU) < 0.04f && v < 0.33f)) return;
        const float rock = fbm(u * 10.0f, v * 10.0f, 3, seed);
        c = mix(mix(pal.far, pal.mid, 0.5f), pal.shadow, rock * 0.6f + (u > peakU ? 0.25f : 0.0f));
        // Lava rivers twisting down from the crater.
        for (int k = 0; k < 3; ++k) {
            // The three rivers start close together at the crater and fan out; at v = 0.8 the
            // outer two are 0.3 from the middle one, apart from the wiggle.
            const float path = peakU + (static_cast<float>(k) - 1.0f) * (v - 0.3f) * 0.6f +
                               0.03f * std::sin(v * 25.0f + static_cast<float>(k));
            blend(c, fire, coverageOf(std::fabs(u - path) - 0.012f * (1.2f - v), soft));
        }
    });
    paintSun(img, peakU, 0.3f, 0.02f, pal.glow, 0.6f);
    paintRidge(img, {0.86f, 0.02f, 4.0f, false, mix(pal.near, pal.shadow, 0.5f), pal.shadow, 0.1f, 0.1f, ctx.seed()});
    steadyStrokes(scene, ctx, -0.6f, 0.35f);
    return scene;
}

}  // namespace paintings
