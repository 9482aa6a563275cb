// An iceberg in a calm polar sea: the bright top above the waterline, its great pale mass below.
#include "assetbuilder/paintings/styles/style_kit.h"
#include "assetbuilder/paintings/styles/styles.h"

namespace paintings {

// Paints one iceberg in two halves that meet at a waterline fixed at 0.4. Sky and sea go down
// first; a single pass then picks the upper or lower outline by v and roughens both with the same
// jag. The sun is laid over the result.
Scene paintIceberg(StyleContext& ctx) {
    const Palette& pal = ctx.palette;
    Scene scene = blankScene(ctx);
    Image& img = scene.reference;
    const float soft = pixelSoftness(img);
    const std::uint32_t seed = ctx.seed();
    const float line = 0.4f;
    gradientSky(img, pal, line);
    shadeRect(img, 0.0f, line, 1.0f, 1.0f, [&](float, float v, Rgb& c) {
        c = mix(mix(pal.water, pal.skyLow, 0.3f), mix(pal.water, pal.shadow, 0.7f), (v - line) / (1.0f - line));
    });
    const float cu = ctx.params.number("berg", 0.5f);
    shadeAll(img, [&](float u, float v, Rgb& c) {
        const float x = u - cu;
        const float jag = (fbm1(u * 9.0f, 3, seed) - 0.5f) * 0.06f;
        if (v < line) {
            // A tent shape: before jag, the peak at x = 0 stands at 0.18 and the slopes reach the
            // waterline 0.2 to either side.
            const float top = line - 0.22f * std::max(0.0f, 1.0f - std::fabs(x) / 0.2f) - jag;
            const float d = std::max(top - v, std::fabs(x) - 0.22f);
            blend(c, mix(pal.light, pal.water, x > 0.03f ? 0.35f : 0.05f), coverageOf(d, soft));
        } else {
            const float depth = v - line;
            // The half width is 0.25 at the waterline and widest, 0.43, near depth 0.39; the next
            // line ends the mass at depth 0.5.
            const float half = 0.25f + 0.18f * std::sin(std::min(depth * 4.0f, 3.1f)) + jag;
            const float d = std::max(std::fabs(x) - half, depth - 0.5f);
            blend(c, mix(mix(pal.light, pal.water, 0.55f), pal.water, depth * 1.5f), coverageOf(d, soft) * 0.8f);
        }
        blend(c, pal.light, coverageOf(std::fabs(v - line) - 0.0015f, soft) * 0.8f);
    });
    paintSun(img, 0.8f, 0.12f, 0.03f, pal.glow, 0.5f);
    steadyStrokes(scene, ctx, 0.0f, 0.25f);
    return scene;
}

}  // namespace paintings
