// Hot-air balloons of many colours rising over a green valley in the morning.
#include "assetbuilder/paintings/styles/style_kit.h"
#include "assetbuilder/paintings/styles/styles.h"

namespace paintings {

// Balloons are painted over a sky and two ridges, each in its own small rectangle holding both
// envelope and basket. The first is the large one at a fixed spot, and the others get random
// places. They are drawn in index order, so a later balloon covers an earlier one where they meet.
Scene paintBalloons(StyleContext& ctx) {
    const Palette& pal = ctx.palette;
    Scene scene = blankScene(ctx);
    Image& img = scene.reference;
    const float soft = pixelSoftness(img);
    paintSky(img, pal, {0.85f, 0.75f, 0.7f, 0.6f, 0.35f, 1.5f, ctx.seed()});
    paintRidge(img, {0.8f, 0.04f, 2.0f, false, pal.far, pal.mid, 0.2f, 0.05f, ctx.seed()});
    paintRidge(img, {0.88f, 0.03f, 3.0f, false, greenestOf(pal), pal.near, 0.15f, 0.08f, ctx.seed()});
    // The parameter loses its fraction, and zero or less leaves the valley empty.
    const int count = static_cast<int>(ctx.params.number("balloons", 6.0f));
    for (int i = 0; i < count; ++i) {
        const float r = ctx.rng.range(0.05f, 0.11f) * (i == 0 ? 1.5f : 1.0f);
        const float cu = i == 0 ? 0.42f : ctx.rng.range(0.08f, 0.92f);
        const float cv = i == 0 ? 0.36f : ctx.rng.range(0.1f, 0.62f);
        const Rgb a = pal.accents[static_cast<std::size_t>(i) % 3];
        // Odd balloons pair their accent with the light tone, even ones with the next accent:
        // balloon 2 takes accents 2 and 0.
        const Rgb b = i % 2 ? pal.light : pal.accents[static_cast<std::size_t>(i + 1) % 3];
        shadeRect(img, cu - r * 1.2f, cv - r * 1.2f, cu + r * 1.2f, cv + r * 2.2f, [&](float u, float v, Rgb& c) {
            // The envelope: a ball narrowing into a cone, in vertical gores.
            const float below = std::max(0.0f, v - cv);
            // The half-width shrinks from r at the centre line to 0.45 r at 1.2 r below it. Ball
            // and cone are both r wide where they meet, so no step shows.
            const float width = r * (1.0f - 0.55f * std::min(1.0f, below / (r * 1.2f)));
            const float d = v < cv ? circleDistance(u, v, cu, cv, r) : std::max(std::fabs(u - cu) - width, v - cv - r * 1.2f);
            // Across the full width the angle runs from -9 to 9 radians and the cosine changes
            // sign six times, which gives seven gores.
            const float gore = std::cos((u - cu) / r * 9.0f);
            Rgb skin = gore > 0.0f ? a : b;
            skin = mix(skin, pal.shadow, 0.35f * std::clamp((u - cu) / r, 0.0f, 1.0f));
            blend(c, skin, coverageOf(d, soft));
            // The basket hangs from 1.45 r to 1.7 r, leaving a gap of 0.25 r below the envelope.
            // The rectangle reaches 2.2 r down to take it in.
            blend(c, mix(pal.shadow, pal.near, 0.3f),
                  coverageOf(boxDistance(u, v, cu - r * 0.18f, cv + r * 1.45f, cu + r * 0.18f, cv + r * 1.7f), soft));
        });
    }
    steadyStrokes(scene, ctx, 0.2f, 0.35f);
    return scene;
}

}  // namespace paintings
