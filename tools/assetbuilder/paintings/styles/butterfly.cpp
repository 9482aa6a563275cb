// A great butterfly with open wings, seen from above, resting on blossoms.
#include "assetbuilder/paintings/styles/style_kit.h"
#include "assetbuilder/paintings/styles/styles.h"

namespace paintings {

// The butterfly is computed over the whole image on top of a mottled green ground and twelve
// blossoms. Folding u about the body's axis lets one set of wing formulas draw both sides alike.
// Wing colours are layered first and then blended through the wing's outline, and body and feelers
// go over them. The strokes finally circle the same centre.
Scene paintButterfly(StyleContext& ctx) {
    const Palette& pal = ctx.palette;
    Scene scene = blankScene(ctx);
    Image& img = scene.reference;
    const float soft = pixelSoftness(img);
    const std::uint32_t seed = ctx.seed();
    shadeAll(img, [&](float u, float v, Rgb& c) {
        c = mix(mix(greenestOf(pal), pal.shadow, 0.3f), pal.light, fbm(u * 3.0f, v * 3.0f, 4, seed) * 0.6f);
    });
    for (int i = 0; i < 12; ++i)
        paintSphere(img, ctx.rng.range(0.0f, 1.0f), ctx.rng.range(0.0f, 1.0f), ctx.rng.range(0.03f, 0.06f),
                    mix(pal.accents[2], pal.light, 0.4f), pal.light, pal.accents[2]);
    const float cu = 0.5f;
    const float cv = 0.48f;
    shadeAll(img, [&](float u, float v, Rgb& c) {
        const float x = std::fabs(u - cu);
        const float y = v - cv;
        const float upper = ellipseDistance(x, y, 0.17f, -0.1f, 0.17f, 0.14f);
        const float lower = ellipseDistance(x, y, 0.12f, 0.12f, 0.11f, 0.1f);
        // The smaller distance joins upper and lower wing into one shape, so the rim runs round
        // the pair and not between them.
        const float wing = std::min(upper, lower);
        const float r = std::hypot(x - 0.15f, y + 0.08f);
        // The edges are given in falling order on purpose: the glow is full within 0.02 of this
        // point and gone at 0.12.
        Rgb colour = mix(pal.accents[0], pal.glow, smoothstep(0.12f, 0.02f, r));
        colour = mix(colour, pal.shadow, smoothstep(-0.03f, 0.0f, wing));  // dark rim
        // The spots replace the colour after the rim is mixed in, so the rim cannot darken them.
        if (circleDistance(x, y, 0.2f, -0.12f, 0.025f) < 0.0f) colour = pal.light;
        if (circleDistance(x, y, 0.12f, 0.14f, 0.02f) < 0.0f) colour = pal.accents[1];
        blend(c, colour, coverageOf(wing, soft));
        blend(c, pal.shadow, coverageOf(ellipseDistance(u, v, cu, cv, 0.014f, 0.12f), soft));
        // Each feeler moves out by half of its rise and is about 0.05 from the axis at its upper
        // end. The second factor limits them to a band above the body.
        blend(c, pal.shadow, coverageOf(std::fabs(std::fabs(u - cu) - (cv - 0.14f - v) * 0.5f) - 0.003f, soft) *
                                 (v < cv - 0.12f && v > cv - 0.24f ? 1.0f : 0.0f));
    });
    circlingStrokes(scene, ctx, cu, cv);
    return scene;
}

}  // namespace paintings
