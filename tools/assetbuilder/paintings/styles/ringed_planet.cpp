// A ringed planet hanging in space over the curve of a moon, two small moons beside it.
#include "assetbuilder/paintings/styles/style_kit.h"
#include "assetbuilder/paintings/styles/styles.h"

namespace paintings {

// Builds a space scene in layers: dark gradient, stars, the banded planet with its ring, a large
// moon's edge, then two small spheres. Stars go in before the solid bodies so that those cover
// them. The ring is drawn by one lambda called on either side of the planet's disc, which makes it
// pass behind and in front. The strokes circle the planet's centre.
Scene paintRingedPlanet(StyleContext& ctx) {
    const Palette& pal = ctx.palette;
    Scene scene = blankScene(ctx);
    Image& img = scene.reference;
    const float soft = pixelSoftness(img);
    const std::uint32_t seed = ctx.seed();
    shadeAll(img, [&](float u, float v, Rgb& c) { c = mix(pal.shadow, mix(pal.skyTop, pal.shadow, 0.5f), u * v); });
    paintStars(img, 1.0f, 60, pal.light, pal.glow, ctx.seed());
    const float pu = 0.45f;
    const float pv = 0.38f;
    const float pr = 0.2f;
    auto ring = [&](float u, float v) { return ellipseDistance(u, v, pu, pv, pr * 1.9f, pr * 0.45f); };
    auto ringInner = [&](float u, float v) { return ellipseDistance(u, v, pu, pv, pr * 1.35f, pr * 0.3f); };
    // A pixel is painted in just one of the two calls: rows below pv belong to the front half, the
    // others to the back.
    auto paintRing = [&](float u, float v, Rgb& c, bool front) {
        if ((v > pv) != front) return;
        const float inside = coverageOf(ring(u, v), soft) * (1.0f - coverageOf(ringInner(u, v), soft));
        // Dividing by the outer ellipse's proportions makes the bands follow the ring's shape
        // instead of forming circles.
        const float bands = 0.6f + 0.4f * std::sin(std::hypot((u - pu) / 1.9f, (v - pv) / 0.45f) * 160.0f);
        blend(c, mix(pal.accents[1], pal.light, bands * 0.5f), inside * 0.9f);
    };
    shadeRect(img, 0.0f, 0.0f, 1.0f, 1.0f, [&](float u, float v, Rgb& c) {
        paintRing(u, v, c, false);
        const float band = std::sin((v - pv) / pr * 9.0f + fbm(u * 4.0f, v * 20.0f, 3, seed) * 3.0f);
        // Shade grows toward the right and bottom; at the planet's right edge, level with pv, the
        // clamp reaches 1 and 80 percent shadow is mixed in.
        const Rgb body = mix(mix(pal.accents[0], pal.glow, 0.5f + 0.3f * band), pal.shadow,
                             std::clamp((u - pu + (v - pv) * 0.5f) / pr, 0.0f, 1.0f) * 0.8f);
        blend(c, body, coverageOf(circleDistance(u, v, pu, pv, pr), soft));
        paintRing(u, v, c, true);
    });
    // The near moon's curve along the bottom.
    shadeRect(img, 0.0f, 0.7f, 1.0f, 1.0f, [&](float u, float v, Rgb& c) {
        // The centre lies far below the canvas, so just the top of the circle shows, peaking at v
        // = 1.9 - 1.15 = 0.75.
        const float d = circleDistance(u, v, 0.6f, 1.9f, 1.15f);
        const float craters = smoothstep(0.55f, 0.6f, fbm(u * 12.0f, v * 12.0f, 3, seed + 2));
        blend(c, mix(mix(pal.far, pal.light, 0.3f), pal.shadow, craters * 0.4f), coverageOf(d, soft));
    });
    paintSphere(img, 0.82f, 0.18f, 0.04f, pal.water, pal.light, pal.shadow);
    paintSphere(img, 0.12f, 0.62f, 0.025f, pal.accents[2], pal.light, pal.shadow);
    circlingStrokes(scene, ctx, pu, pv);
    return scene;
}

}  // namespace paintings
