// Toadstools on a mossy forest floor, seen low down: red caps with white spots, ferns behind,
// light falling between the trunks.
#include "assetbuilder/paintings/styles/style_kit.h"
#include "assetbuilder/paintings/styles/styles.h"

namespace paintings {

// Shades the forest backdrop, with trunks above and moss below, in one full pass, then paints four
// toadstools over it from a table of centre and radius. All parts of a toadstool scale with its
// radius, so a new table entry needs no other change. The stem goes first and the cap covers its
// top. Strokes run close to vertical.
Scene paintToadstools(StyleContext& ctx) {
    const Palette& pal = ctx.palette;
    Scene scene = blankScene(ctx);
    Image& img = scene.reference;
    const float soft = pixelSoftness(img);
    const std::uint32_t seed = ctx.seed();
    const Rgb moss = greenestOf(pal);
    shadeAll(img, [&](float u, float v, Rgb& c) {
        c = mix(mix(moss, pal.light, 0.4f), mix(moss, pal.shadow, 0.6f), v);
        // Trunks stand where the sine nears a peak, and noise that varies with v alone makes them
        // sway with height.
        const float trunk = std::fabs(std::sin(u * 9.0f + fbm1(v * 2.0f, 2, seed) * 2.0f));
        if (v < 0.6f && trunk > 0.93f) c = mix(pal.far, pal.shadow, 0.5f);
        if (v > 0.7f) c = mix(c, mix(moss, pal.near, fbm(u * 20.0f, v * 20.0f, 3, seed)), 0.8f);
    });
    const struct {
        float u, v, r;
    } caps[] = {{0.34f, 0.62f, 0.16f}, {0.66f, 0.7f, 0.1f}, {0.82f, 0.78f, 0.06f}, {0.16f, 0.8f, 0.05f}};
    for (const auto& m : caps) {
        shadeRect(img, m.u - m.r * 1.2f, m.v - m.r * 0.8f, m.u + m.r * 1.2f, m.v + m.r * 1.6f, [&](float u, float v, Rgb& c) {
            const float stem = boxDistance(u, v, m.u - m.r * 0.22f, m.v, m.u + m.r * 0.22f, m.v + m.r * 1.4f);
            blend(c, mix(pal.light, pal.far, u > m.u ? 0.3f : 0.05f), coverageOf(stem, soft));
            // The second term cuts the ellipse flat just under its centre; the first cap spans
            // about v = 0.508 to 0.628.
            const float cap = std::max(ellipseDistance(u, v, m.u, m.v, m.r, m.r * 0.7f), v - m.v - m.r * 0.05f);
            Rgb red = mix(pal.accents[0], pal.shadow, std::clamp((u - m.u) / m.r, 0.0f, 1.0f) * 0.35f);
            const float spots = fbm(u * 25.0f, v * 25.0f, 1, seed + 3);
            if (spots > 0.68f) red = pal.light;
            blend(c, red, coverageOf(cap, soft));
        });
    }
    steadyStrokes(scene, ctx, 1.5707963f, 0.35f);
    return scene;
}

}  // namespace paintings
