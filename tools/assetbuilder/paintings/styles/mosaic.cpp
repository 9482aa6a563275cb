// A mosaic of irregular tiles, as stained glass: cells around scattered seeds, dark lead between
// them, colours drifting from one corner of the palette to the other.
#include "assetbuilder/paintings/styles/style_kit.h"
#include "assetbuilder/paintings/styles/styles.h"

#include <vector>

namespace paintings {

// Scatters coloured seed points, then gives each pixel the colour of its nearest seed, which forms
// the tiles. The gap between the nearest and second nearest distances shrinks to 0 on a border and
// so places the dark lead. Each pixel tests every seed, so the work grows with the tiles
// parameter.
Scene paintMosaic(StyleContext& ctx) {
    const Palette& pal = ctx.palette;
    Scene scene = blankScene(ctx);
    Image& img = scene.reference;
    struct Cell {
        float u, v;
        Rgb colour;
    };
    const Rgb choices[6] = {pal.accents[0], pal.accents[1], pal.accents[2], pal.glow, pal.water, greenestOf(pal)};
    std::vector<Cell> cells;
    const int count = static_cast<int>(ctx.params.number("tiles", 60.0f));
    for (int i = 0; i < count; ++i) {
        const float u = ctx.rng.uniform();
        const float v = ctx.rng.uniform();
        cells.push_back({u, v, mix(choices[ctx.rng.below(6)], pal.light, ctx.rng.range(0.0f, 0.3f))});
    }
    shadeAll(img, [&](float u, float v, Rgb& c) {
        float best = 9.0f;
        float second = 9.0f;
        // Needs at least one cell, so tiles must be 1 or more.
        const Cell* nearest = &cells.front();
        for (const Cell& cell : cells) {
            const float d = std::hypot(u - cell.u, v - cell.v);
            // A new nearest seed hands the old distance down to second: 0.3, 0.1, 0.2 end with
            // best 0.1 and second 0.2.
            if (d < best) {
                second = best;
                best = d;
                nearest = &cell;
            } else if (d < second) {
                second = d;
            }
        }
        c = mix(nearest->colour, pal.light, 0.25f * std::max(0.0f, 1.0f - best * 12.0f));
        // The edges run high to low, so the lead is full below a gap of 0.004 and gone above
        // 0.012.
        blend(c, pal.shadow, smoothstep(0.012f, 0.004f, second - best));
    });
    steadyStrokes(scene, ctx, 0.7f, 0.6f);
    scene.edgeAlign = 0.9f;
    return scene;
}

}  // namespace paintings
