// A round rose window of coloured glass: petals and rings of panes around a bright centre, in
// dark stone.
#include "assetbuilder/paintings/styles/style_kit.h"
#include "assetbuilder/paintings/styles/styles.h"

namespace paintings {

// Computes the whole window in one pass per pixel, from polar coordinates around the canvas
// centre. Angle picks the sector and radius picks the ring; together they choose the pane's
// colour, and the distance to the nearest dividing line then darkens it into lead. Pixels beyond
// the outer ring keep the stone colour. Strokes circle the same centre.
Scene paintRoseWindow(StyleContext& ctx) {
    const Palette& pal = ctx.palette;
    Scene scene = blankScene(ctx);
    Image& img = scene.reference;
    const std::uint32_t seed = ctx.seed();
    const int petals = static_cast<int>(ctx.params.number("petals", 12.0f));
    const Rgb glass[4] = {pal.accents[0], pal.water, pal.accents[1], pal.accents[2]};
    shadeAll(img, [&](float u, float v, Rgb& c) {
        const float x = u - 0.5f;
        const float y = v - 0.5f;
        const float r = std::hypot(x, y);
        // Adding pi moves the angle to 0 through 2 pi, so the cast to int below never rounds a
        // negative sector toward zero.
        const float a = std::atan2(y, x) + 3.14159265f;
        c = mix(mix(pal.far, pal.shadow, 0.6f), pal.shadow, fbm(u * 12.0f, v * 12.0f, 3, seed) * 0.5f);
        if (r > 0.45f) return;
        const float sector = a / 6.2831853f * static_cast<float>(petals);
        const int s = static_cast<int>(sector);
        const float inSector = sector - static_cast<float>(s);
        const int ring = r < 0.1f ? 0 : r < 0.25f ? 1 : r < 0.38f ? 2 : 3;
        // Adding the ring shifts the colours between rings: sector 5 in ring 2 gives 7 % 4 = 3.
        Rgb pane = ring == 0 ? pal.glow : glass[static_cast<std::size_t>(s + ring) % 4];
        pane = mix(pane, pal.light, 0.25f * (1.0f - r * 2.0f));
        // Lead came between panes: ring lines, spokes and petal arcs.
        const float spoke = std::min(inSector, 1.0f - inSector) * r * 6.2831853f / static_cast<float>(petals);
        const float arc = std::fabs(std::hypot(inSector - 0.5f, (r - 0.31f) * 6.0f) - 0.4f) * 0.06f;
        // The spoke distance was scaled by radius to an arc length, which keeps spokes equally
        // wide along their length. Inside r = 0.1 the value 1.0 switches them off, leaving the
        // centre pane whole.
        const float lead = std::min({std::fabs(r - 0.1f), std::fabs(r - 0.25f), std::fabs(r - 0.38f),
                                     std::fabs(r - 0.45f), r > 0.1f ? spoke : 1.0f, arc});
        c = mix(pane, pal.shadow, smoothstep(0.007f, 0.002f, lead));
    });
    circlingStrokes(scene, ctx, 0.5f, 0.5f);
    scene.edgeAlign = 0.85f;
    return scene;
}

}  // namespace paintings
