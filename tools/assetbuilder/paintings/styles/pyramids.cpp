// Three pyramids on the desert plain at noon, a caravan walking in front of them.
#include "assetbuilder/paintings/styles/style_kit.h"
#include "assetbuilder/paintings/styles/styles.h"

namespace paintings {

// Paints from back to front: sky, desert floor, three pyramids standing on one ground line, then a
// row of five dark figures nearer the viewer. Each pyramid and figure is shaded only inside a
// rectangle around it, using distances that are negative inside the shape. Later shapes cover
// earlier ones, so the array order decides which pyramid stands in front. Level strokes are set
// last.
Scene paintPyramids(StyleContext& ctx) {
    const Palette& pal = ctx.palette;
    Scene scene = blankScene(ctx);
    Image& img = scene.reference;
    const float soft = pixelSoftness(img);
    const float ground = 0.66f;
    paintSky(img, pal, {ground, 0.2f, 0.15f, 0.5f, 0.1f, 1.0f, ctx.seed()});
    shadeRect(img, 0.0f, ground, 1.0f, 1.0f, [&](float, float v, Rgb& c) { c = mix(pal.far, pal.near, (v - ground) * 2.5f); });
    const struct {
        float u, w, h;
    } pyramids[] = {{0.3f, 0.22f, 0.3f}, {0.62f, 0.18f, 0.24f}, {0.84f, 0.1f, 0.13f}};
    const Rgb sand = mix(pal.accents[1], pal.light, 0.3f);
    // The second pyramid spans 0.44 to 0.80 at its base and the first ends at 0.52, so the second
    // covers the first's right corner.
    for (const auto& p : pyramids) {
        shadeRect(img, p.u - p.w, ground - p.h, p.u + p.w, ground + 0.01f, [&](float u, float v, Rgb& c) {
            const float d = triangleDistance(u, v, p.u, ground - p.h, p.u - p.w, ground, p.u + p.w, ground);
            // Eighty courses fit one unit of height, so the pyramid 0.3 high shows 24, each
            // darkened over its lowest 12 percent.
            const float course = std::fmod((ground - v) * 80.0f, 1.0f) < 0.12f ? 0.1f : 0.0f;
            blend(c, mix(u < p.u + (ground - v) * 0.2f ? sand : mix(sand, pal.shadow, 0.45f), pal.shadow, course), coverageOf(d, soft));
        });
    }
    for (int i = 0; i < 5; ++i) {
        const float cu = 0.2f + 0.1f * static_cast<float>(i);
        const float cv = 0.84f;
        shadeRect(img, cu - 0.04f, cv - 0.06f, cu + 0.04f, cv + 0.03f, [&](float u, float v, Rgb& c) {
            // Taking the minimum joins body, rider, head and legs into one outline, so a single
            // blend paints them with no seams.
            float d = ellipseDistance(u, v, cu, cv - 0.03f, 0.03f, 0.014f);
            d = std::min(d, circleDistance(u, v, cu - 0.01f, cv - 0.048f, 0.008f));
            d = std::min(d, ellipseDistance(u, v, cu + 0.035f, cv - 0.04f, 0.01f, 0.006f));
            for (float leg : {-0.02f, -0.008f, 0.01f, 0.022f}) d = std::min(d, boxDistance(u, v, cu + leg, cv - 0.02f, cu + leg + 0.004f, cv + 0.02f));
            blend(c, pal.shadow, coverageOf(d, soft));
        });
    }
    steadyStrokes(scene, ctx, 0.0f, 0.25f);
    return scene;
}

}  // namespace paintings
