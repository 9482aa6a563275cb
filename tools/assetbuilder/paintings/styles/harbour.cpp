// A harbour: a row of bright houses along the quay under a green hill, boats moored in the
// water before them and their reflections.
#include "assetbuilder/paintings/draw.h"
#include "assetbuilder/paintings/scenery.h"
#include "assetbuilder/paintings/styles/styles.h"

namespace paintings {

namespace {

// Paints the harbour from far to near: sky, hill, a row of houses, the quay wall, water and boats.
// Nearly all heights are offsets from the one quay value, so moving it shifts the whole scene
// together and keeps the layers overlapping. The houses are laid side by side from left to right
// with a random generator of their own, while the boats draw from ctx.rng.
void paintQuayHouses(Image& image, const Palette& pal, float quay, Rng& rng) {
    const float soft = 1.5f / static_cast<float>(image.width());
    const Rgb facades[5] = {pal.accents[0], pal.accents[1], pal.accents[2], pal.light,
                            mix(pal.accents[1], pal.light, 0.5f)};
    // Starting up to 0.04 outside the picture lets the left edge cut into the first house.
    float u = -rng.range(0.0f, 0.04f);
    while (u < 1.0f) {
        const float w = rng.range(0.07f, 0.12f);
        const float h = rng.range(0.12f, 0.2f);
        const float top = quay - h;
        const Rgb wall = mix(facades[rng.below(5)], pal.light, 0.15f);
        const Rgb roof = mix(pal.accents[0], pal.shadow, rng.range(0.2f, 0.5f));
        const float x0 = u;
        const float x1 = u + w;
        const bool gable = rng.chance(0.5f);
        // The extra half width above the wall leaves room for the gable, whose tip is 0.45 w up,
        // and for the flat roof, which is 0.02 high.
        shadeRect(image, x0 - soft, top - w * 0.5f, x1 + soft, quay + soft, [&](float x, float y, Rgb& c) {
            const float body = boxDistance(x, y, x0, top, x1, quay);
            Rgb col = mix(wall, wall * 0.8f, smoothstep(x0, x1, x) * 0.5f);
            // Windows in rows, a door at the bottom.
            const float gx = (x - x0) / w * 3.0f;
            // The wall is divided into 3.5 rows and windows stop after the third, which leaves the
            // lowest half row plain. For a height of 0.14 a row is 0.04 and the plain strip 0.02.
            const float gy = (y - top) / (h / 3.5f);
            const bool window = gx - std::floor(gx) > 0.3f && gx - std::floor(gx) < 0.75f &&
                                gy - std::floor(gy) > 0.35f && gy - std::floor(gy) < 0.85f && gy < 3.0f;
            if (window) col = mix(pal.shadow, pal.water, 0.3f);
            blend(c, col, coverageOf(body, soft));
            const float roofD = gable ? triangleDistance(x, y, x0 - 0.004f, top + soft, x1 + 0.004f,
                                                         top + soft, (x0 + x1) * 0.5f, top - w * 0.45f)
                                      : boxDistance(x, y, x0 - 0.003f, top - 0.02f, x1 + 0.003f, top);
            blend(c, roof, coverageOf(roofD, soft));
        });
        u += w;
    }
}

}  // namespace

Scene paintHarbour(StyleContext& ctx) {
    const Palette& pal = ctx.palette;
    const Params& p = ctx.params;
    Scene scene;
    scene.reference = Image(ctx.size, ctx.size);
    Image& img = scene.reference;
    const float quay = p.number("quay", 0.55f);
    const std::pair<float, float> sunPoint = p.point("sun", {0.75f, 0.15f});
    const float sunU = sunPoint.first;
    const float sunV = sunPoint.second;
    SkySpec sky;
    // Walls are at least 0.12 high and stand without gaps, so they cover the level where the sky's
    // horizon lies.
    sky.horizon = quay - 0.1f;
    sky.sunU = sunU;
    sky.sunV = sunV;
    sky.glow = p.number("glow", 0.4f);
    sky.clouds = p.number("clouds", 0.45f);
    sky.seed = ctx.seed();
    paintSky(img, pal, sky);
    RidgeSpec hill;
    hill.base = quay - 0.18f;
    hill.amplitude = 0.08f;
    hill.frequency = 1.6f;
    hill.top = pal.mid;
    hill.bottom = pal.near;
    hill.depth = 0.2f;
    hill.texture = 0.15f;
    hill.seed = ctx.seed();
    paintRidge(img, hill);
    // The number of draws depends on how many houses fit, so a forked generator keeps that from
    // shifting the boats' random values.
    Rng houses = ctx.rng.fork(3);
    paintQuayHouses(img, pal, quay, houses);
    // The quay wall.
    const float soft = 1.5f / static_cast<float>(img.width());
    shadeRect(img, 0.0f, quay - 0.005f, 1.0f, quay + 0.03f, [&](float, float y, Rgb& c) {
        blend(c, mix(pal.far, pal.shadow, 0.4f),
              coverageOf(boxDistance(0.5f, y, 0.0f, quay, 1.0f, quay + 0.025f), soft));
    });
    // The water starts exactly where the quay wall ends, and has to be painted before the boats.
    paintWater(img, quay + 0.025f, pal.water, sunU, pal.light, p.number("calm", 0.5f), ctx.seed());
    const int boats = static_cast<int>(p.number("boats", 3.0f));
    for (int i = 0; i < boats; ++i) {
        // Each boat gets its own slot and stays in the middle 60% of it, so anchors never
        // coincide. With three boats the first lies between about 0.20 and 0.34 and the second
        // starts at 0.43.
        const float u =
            0.15f + 0.7f * (static_cast<float>(i) + ctx.rng.range(0.2f, 0.8f)) / static_cast<float>(boats);
        const float v = quay + 0.12f + ctx.rng.range(0.0f, 0.18f);
        // Boats lower in the picture are nearer and so longer: 0.168 at 0.12 below the quay, 0.24
        // at 0.3 below.
        const float length = 0.12f + (v - quay) * 0.4f;
        paintBoat(img, u, v, length, pal.accents[static_cast<std::size_t>(ctx.rng.below(3))], pal.light,
                  pal.shadow, ctx.rng.chance(0.4f));
    }
    // Strokes run nearly level in the sky, upright over the houses (a quarter turn) and level on
    // the water.
    scene.flow.fill([&](float, float v) { return v < quay - 0.2f ? 0.05f : (v < quay ? 1.5708f : 0.0f); });
    scene.flow.wobble(0.2f, 4.0f, ctx.seed());
    scene.edgeAlign = 0.8f;
    scene.paint.edgeStop = 0.08f;
    return scene;
}

}  // namespace paintings
