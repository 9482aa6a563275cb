// Rows of vines running up a hillside to a farmhouse and cypresses on the crest.
#include "assetbuilder/paintings/styles/style_kit.h"
#include "assetbuilder/paintings/styles/styles.h"

namespace paintings {

// Lays the sky first, then shades the hillside below a curved crest line, and last sets house and
// cypresses on top so the hill can't cover them. The vine rows come from one repeating coordinate,
// warped by depth down the slope.
Scene paintVineyard(StyleContext& ctx) {
    const Palette& pal = ctx.palette;
    Scene scene = blankScene(ctx);
    Image& img = scene.reference;
    const float soft = pixelSoftness(img);
    const float crest = 0.35f;
    paintSky(img, pal, {crest + 0.05f, 0.2f, 0.2f, 0.4f, 0.4f, 1.0f, ctx.seed()});
    const Rgb vine = greenestOf(pal);
    shadeRect(img, 0.0f, crest - 0.1f, 1.0f, 1.0f, [&](float u, float v, Rgb& c) {
        const float top = crest + 0.05f * std::sin(u * 3.0f) - 0.04f * u;
        if (v < top) return;
        // 0 at the crest, 1 at the bottom edge. The 0.2 added in the divisor below avoids dividing
        // by zero and makes rows six times wider in front (1.2 against 0.2).
        const float depth = (v - top) / (1.0f - top);
        // Rows curve with the hill and fan out toward the viewer.
        const float x = (u - 0.5f) / (0.2f + depth) + depth * 0.3f;
        // Adding 100 keeps fmod's argument positive left of centre; the result is 0 in the middle
        // of a row and 0.5 between rows.
        const float row = std::fabs(std::fmod(x * 6.0f + 100.0f, 1.0f) - 0.5f);
        const Rgb soil = mix(pal.far, pal.accents[0], 0.25f);
        c = mix(soil, mix(vine, pal.near, depth), smoothstep(0.3f, 0.15f, row));
        blend(c, pal.accents[2], smoothstep(0.08f, 0.02f, row) * smoothstep(0.4f, 0.8f, depth) * 0.6f);
        blend(c, pal.shadow, coverageOf(top + 0.003f - v, soft) * 0.3f);
    });
    paintHouse(img, 0.62f, crest + 0.02f, 0.1f, 0.07f, pal.light, pal.accents[0], pal.shadow);
    // The -0.04 u term follows the tilt of the crest, so the trees stand on the slope.
    for (float u : {0.74f, 0.79f, 0.84f, 0.3f}) paintCypress(img, u, crest + 0.04f - 0.04f * u, 0.16f, pal.shadow, vine, ctx.seed());
    steadyStrokes(scene, ctx, 0.4f, 0.3f);
    return scene;
}

}  // namespace paintings
