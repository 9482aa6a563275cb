// Umbrellas seen from a window above a rainy square: bright canopies of eight panels on wet grey
// stones.
#include "assetbuilder/paintings/styles/style_kit.h"
#include "assetbuilder/paintings/styles/styles.h"

namespace paintings {

// Paints the wet paving over the whole image, then drops eleven umbrellas on it at random places.
// Each umbrella is shaded inside its own small rectangle in the order shadow, canopy, centre knob.
// Later ones therefore cover, and cast their shadow on, those already painted.
Scene paintUmbrellas(StyleContext& ctx) {
    const Palette& pal = ctx.palette;
    Scene scene = blankScene(ctx);
    Image& img = scene.reference;
    const float soft = pixelSoftness(img);
    const std::uint32_t seed = ctx.seed();
    shadeAll(img, [&](float u, float v, Rgb& c) {
        // Every second column of stones is shifted by half a stone, so the cross joints don't line
        // up.
        const bool joint = std::fmod(u * 14.0f, 1.0f) < 0.05f || std::fmod(v * 14.0f + std::floor(u * 14.0f) * 0.5f, 1.0f) < 0.05f;
        c = mix(mix(pal.far, pal.shadow, 0.5f), pal.water, 0.3f * fbm(u * 8.0f, v * 8.0f, 3, seed));
        if (joint) c = mix(c, pal.shadow, 0.4f);
        // Noise stretched sideways makes the wet gleams; only values above 0.5 show, so 0.75 gives
        // 0.5 squared times 0.4 = 0.1.
        blend(c, pal.light, std::pow(std::max(0.0f, fbm(u * 3.0f, v * 20.0f, 3, seed + 1) - 0.5f) * 2.0f, 2.0f) * 0.4f);
    });
    for (int i = 0; i < 11; ++i) {
        const float cu = ctx.rng.range(0.08f, 0.92f);
        const float cv = ctx.rng.range(0.08f, 0.92f);
        const float r = ctx.rng.range(0.07f, 0.12f);
        const Rgb a = pal.accents[static_cast<std::size_t>(i) % 3];
        const Rgb b = i % 2 ? pal.light : pal.glow;
        const float turn = ctx.rng.range(0.0f, 0.8f);
        // The extra room to the right and below holds the shadow, which is offset that way.
        shadeRect(img, cu - r * 1.3f, cv - r * 1.3f, cu + r * 1.5f, cv + r * 1.5f, [&](float u, float v, Rgb& c) {
            blend(c, pal.shadow, coverageOf(circleDistance(u, v, cu + r * 0.15f, cv + r * 0.15f, r), soft) * 0.4f);
            const float a8 = std::atan2(v - cv, u - cu) + turn;
            // Counts eighths of a turn. Adding 16 keeps fmod's argument positive without changing
            // odd or even: -0.5 becomes 15.5, then 1.5, which picks b.
            const float panel = std::fmod(a8 / 0.785398f + 16.0f, 2.0f);
            // The cosine peaks on the panel borders, so the rim reaches r at the ribs and dips to
            // 0.94 r between them.
            const float rim = r * (0.94f + 0.06f * std::fabs(std::cos(a8 * 4.0f)));
            const Rgb colour = mix(panel < 1.0f ? a : b, pal.shadow, 0.25f * std::fabs(std::sin(a8 * 4.0f)));
            blend(c, colour, coverageOf(circleDistance(u, v, cu, cv, rim), soft));
            blend(c, pal.shadow, coverageOf(circleDistance(u, v, cu, cv, r * 0.06f), soft));
        });
    }
    steadyStrokes(scene, ctx, 1.2f, 0.4f);
    return scene;
}

}  // namespace paintings
