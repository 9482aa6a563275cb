// A colour-field abstract: two or three soft-edged rectangles of glowing colour stacked on a
// deep field, painted in broad thin layers.
#include "assetbuilder/paintings/draw.h"
#include "assetbuilder/paintings/styles/styles.h"

#include <vector>

namespace paintings {

namespace {

// Maps a role name from the recipe to a palette colour. Unknown names fall through to the shadow
// colour, as does "shadow" itself, so a misspelt role gives no error.
Rgb roleColour(const Palette& pal, const std::string& role) {
    if (role == "accent0") return pal.accents[0];
    if (role == "accent1") return pal.accents[1];
    if (role == "accent2") return pal.accents[2];
    if (role == "skyTop") return pal.skyTop;
    if (role == "skyLow") return pal.skyLow;
    if (role == "glow") return pal.glow;
    if (role == "mid") return pal.mid;
    if (role == "near") return pal.near;
    if (role == "far") return pal.far;
    if (role == "water") return pal.water;
    if (role == "light") return pal.light;
    return pal.shadow;
}

}  // namespace

Scene paintColorField(StyleContext& ctx) {
    const Palette& pal = ctx.palette;
    const Params& p = ctx.params;
    Scene scene;
    scene.reference = Image(ctx.size, ctx.size);
    Image& img = scene.reference;
    const Rgb field = roleColour(pal, p.text("field", "shadow"));
    const std::uint32_t seed = ctx.seed();
    shadeAll(img,
             [&](float u, float v, Rgb& c) { c = field * (0.9f + 0.2f * fbm(u * 2.5f, v * 2.5f, 4, seed)); });
    const int blocks = static_cast<int>(p.number("blocks", 3.0f));
    const std::string roles[3] = {p.text("top", "accent0"), p.text("middle", "accent1"),
                                  p.text("bottom", "accent2")};
    const float margin = p.number("margin", 0.08f);
    const float gap = 0.035f;
    // Height left for the blocks after margins and gaps; with three blocks and the default margin
    // it is 1 - 0.16 - 0.07 = 0.77.
    const float total = 1.0f - 2.0f * margin - gap * static_cast<float>(blocks - 1);
    float top = margin;
    for (int i = 0; i < blocks; ++i) {
        // The middle block is the slimmest; sizes vary a little per painting.
        const float share = (i == 1 && blocks == 3 ? 0.22f : 0.39f) + ctx.rng.range(-0.04f, 0.04f);
        const float h = total * (blocks == 3 ? share : 1.0f / static_cast<float>(blocks));
        const float y0 = top;
        const float y1 = top + h;
        const Rgb colour = roleColour(pal, roles[i]);
        const std::uint32_t edgeSeed = ctx.seed();
        shadeAll(img, [&](float u, float v, Rgb& c) {
            // Feathered, breathing edges: the block's border wanders and fades.
            const float wander = (fbm(u * 6.0f, v * 6.0f, 3, edgeSeed) - 0.5f) * 0.03f;
            const float d = boxDistance(u, v, margin, y0, 1.0f - margin, y1) + wander;
            // A width of 0.045 instead of a pixel or two gives the blurred rim.
            const float cover = coverageOf(d, 0.045f);
            if (cover <= 0.0f) return;
            // Brighter toward the middle, as light seems to come from within.
            const float inner = smoothstep(0.0f, 0.12f, -d);
            Rgb col = mix(colour * 0.85f, mix(colour, pal.light, 0.15f), inner);
            col = col * (0.93f + 0.14f * fbm(u * 5.0f, v * 9.0f, 3, edgeSeed + 1u));
            // The grain can lift a channel above 1, hence the clamp; the 0.95 lets a trace of the
            // field through.
            blend(c, clamp01(col), cover * 0.95f);
        });
        // The next block starts one gap below this one's nominal edge; the wander is not carried
        // over.
        top = y1 + gap;
    }
    scene.flow.fill([](float, float) { return 0.0f; });
    scene.flow.wobble(0.5f, 3.0f, ctx.seed());
    scene.edgeAlign = 0.3f;
    // Broad, thin, translucent layers of paint.
    scene.paint.layers = {
        {0.04f, 2.0f, 5.0f, 1.3f, 0.0f, 0.6f, 0.04f},
        {0.025f, 2.0f, 6.0f, 1.2f, 0.0f, 0.45f, 0.035f},
        {0.012f, 2.0f, 5.0f, 1.2f, 0.04f, 0.7f, 0.03f},
        {0.006f, 1.0f, 4.0f, 1.1f, 0.06f, 0.8f, 0.02f},
    };
    scene.paint.bristles = 0.35f;
    scene.paint.thickness = 0.6f;
    scene.finish.weave = 0.07f;
    return scene;
}

}  // namespace paintings
