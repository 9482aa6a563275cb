// A geometric abstract: a large ringed circle as the focus, smaller circles, triangles, bars
// and crossing lines floating on a warm ground, in the palette's strongest colours.
#include "assetbuilder/paintings/draw.h"
#include "assetbuilder/paintings/styles/styles.h"

namespace paintings {

namespace {

// Composes an abstract picture from random shapes, laid down from back to front: clouded ground,
// lines, triangles and bars, small circles, then the large ringed circle on top. Shapes take their
// colours from the palette through pick, which accepts whole numbers outside its table as well.
// Random values are drawn from ctx.rng outside the pixel lambdas, so they stay fixed over a shape,
// and changing the count of an early group changes the shapes that follow.
Rgb pick(const Palette& pal, int i) {
    const Rgb colours[6] = {pal.accents[0], pal.accents[1], pal.accents[2],
                            pal.skyTop,     pal.shadow,     pal.water};
    // The remainder of a negative number is negative in C++, so 6 is added before the second
    // remainder: -1 becomes 5.
    return colours[((i % 6) + 6) % 6];
}

}  // namespace

Scene paintGeometric(StyleContext& ctx) {
    const Palette& pal = ctx.palette;
    const Params& p = ctx.params;
    Scene scene;
    scene.reference = Image(ctx.size, ctx.size);
    Image& img = scene.reference;
    const float soft = 1.5f / static_cast<float>(img.width());
    const std::uint32_t groundSeed = ctx.seed();
    // Ground: warm light to a deeper tone, clouded.
    shadeAll(img, [&](float u, float v, Rgb& c) {
        const float n = fbm(u * 3.0f, v * 3.0f, 4, groundSeed);
        // The ramp runs from the top left corner to the bottom right, where 0.5 + 0.6 = 1.1 gives
        // about 0.97. The noise shifts it locally to cloud the ground.
        c = mix(pal.light, mix(pal.skyLow, pal.far, 0.3f),
                smoothstep(0.2f, 1.2f, u * 0.5f + v * 0.6f) + (n - 0.5f) * 0.3f);
    });
    // Crossing lines behind everything.
    const int lines = static_cast<int>(p.number("lines", 7.0f));
    for (int i = 0; i < lines; ++i) {
        const float ax = ctx.rng.uniform();
        const float ay = ctx.rng.uniform();
        const float angle = ctx.rng.range(0.0f, 3.14159f);
        const float len = ctx.rng.range(0.3f, 0.8f);
        const float bx = ax + std::cos(angle) * len;
        const float by = ay + std::sin(angle) * len;
        const float w = ctx.rng.range(0.002f, 0.007f);
        // A second random number is used up just when the line is not dark, so the number of draws
        // per line varies.
        const Rgb col = ctx.rng.chance(0.6f) ? pal.shadow : pick(pal, ctx.rng.below(6));
        shadeAll(img, [&](float u, float v, Rgb& c) {
            blend(c, col, coverageOf(capsuleDistance(u, v, ax, ay, bx, by, w), soft));
        });
    }
    // Triangles and bars.
    const int shapes = static_cast<int>(p.number("shapes", 6.0f));
    for (int i = 0; i < shapes; ++i) {
        const float cx = ctx.rng.range(0.1f, 0.9f);
        const float cy = ctx.rng.range(0.1f, 0.9f);
        const float s = ctx.rng.range(0.06f, 0.16f);
        const float a = ctx.rng.range(0.0f, 6.28f);
        const Rgb col = pick(pal, ctx.rng.below(6));
        if (ctx.rng.chance(0.5f)) {
            // The corners are 2.1 radians apart, about 120 degrees, and the third is pulled in to
            // 0.7 of the radius, so the triangles are not regular. No corner is farther than s
            // from the centre, which lets the square below hold the shape.
            const float x0 = cx + std::cos(a) * s, y0 = cy + std::sin(a) * s;
            const float x1 = cx + std::cos(a + 2.1f) * s, y1 = cy + std::sin(a + 2.1f) * s;
            const float x2 = cx + std::cos(a + 4.2f) * s * 0.7f, y2 = cy + std::sin(a + 4.2f) * s * 0.7f;
            shadeRect(img, cx - s, cy - s, cx + s, cy + s, [&](float u, float v, Rgb& c) {
                blend(c, col, coverageOf(triangleDistance(u, v, x0, y0, x1, y1, x2, y2), soft) * 0.92f);
            });
        } else {
            // A bar starts at the centre and runs s outward. Its half width is at most 0.16 *
            // 0.12, about 0.019, which the 0.03 margin below covers.
            const float bx = cx + std::cos(a) * s;
            const float by = cy + std::sin(a) * s;
            shadeRect(img, cx - s - 0.03f, cy - s - 0.03f, cx + s + 0.03f, cy + s + 0.03f,
                      [&](float u, float v, Rgb& c) {
                          blend(c, col, coverageOf(capsuleDistance(u, v, cx, cy, bx, by, s * 0.12f), soft));
                      });
        }
    }
    // Small circles, some with a dark ring.
    const int dots = static_cast<int>(p.number("circles", 8.0f));
    for (int i = 0; i < dots; ++i) {
        const float cx = ctx.rng.range(0.05f, 0.95f);
        const float cy = ctx.rng.range(0.05f, 0.95f);
        const float r = ctx.rng.range(0.02f, 0.07f);
        const Rgb col = pick(pal, ctx.rng.below(6));
        const bool ring = ctx.rng.chance(0.5f);
        shadeRect(img, cx - r * 1.3f, cy - r * 1.3f, cx + r * 1.3f, cy + r * 1.3f,
                  [&](float u, float v, Rgb& c) {
                      const float d = circleDistance(u, v, cx, cy, r);
                      // The dark disc must come first: the coloured one then covers it except for
                      // a rim of 0.18 r, or 0.009 for a radius of 0.05.
                      if (ring) blend(c, pal.shadow, coverageOf(d - r * 0.18f, soft));
                      blend(c, col, coverageOf(d, soft));
                  });
    }
    // The focal circle: concentric rings of colour with a soft halo.
    const std::pair<float, float> focusPoint = p.point("focus", {0.36f, 0.38f});
    const float fu = focusPoint.first;
    const float fv = focusPoint.second;
    const float fr = p.number("focusSize", 0.2f);
    const int rings = static_cast<int>(p.number("rings", 4.0f));
    const int first = ctx.rng.below(6);
    shadeRect(img, fu - fr * 1.6f, fv - fr * 1.6f, fu + fr * 1.6f, fv + fr * 1.6f,
              [&](float u, float v, Rgb& c) {
                  const float d = std::hypot(u - fu, v - fv);
                  // The halo is at half strength up to the circle's edge and falls off outside it,
                  // to about 18% at 1.25 radii.
                  blend(c, pal.glow, std::exp(-std::max(0.0f, d - fr) / (fr * 0.25f)) * 0.5f);
                  // Discs are painted from the largest to the smallest, each leaving a ring of the
                  // one before. Four rings at size 0.2 have radii 0.2, 0.15, 0.1 and 0.05; in
                  // reverse order the largest would hide the others.
                  for (int k = 0; k < rings; ++k) {
                      const float rk = fr * (1.0f - static_cast<float>(k) / static_cast<float>(rings));
                      // Steps of two through six colours give neighbouring rings different
                      // entries, and the colours repeat after three rings: with first = 0 the
                      // entries are 1, 3, 5, 1.
                      blend(c, pick(pal, first + k * 2 + 1), coverageOf(d - rk, soft));
                  }
              });
    scene.flow.fill([&](float u, float v) { return 0.6f + std::sin(u * 4.0f + v * 3.0f) * 0.5f; });
    scene.edgeAlign = 0.9f;
    scene.paint.edgeStop = 0.06f;
    scene.paint.bristles = 0.35f;
    return scene;
}

}  // namespace paintings
