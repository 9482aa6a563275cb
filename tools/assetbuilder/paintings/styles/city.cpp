// A city skyline at dusk or night: rows of towers against a glowing sky, lit windows, and a
// river in front that mirrors the lights in long streaks.
#include "assetbuilder/paintings/draw.h"
#include "assetbuilder/paintings/scenery.h"
#include "assetbuilder/paintings/styles/styles.h"

namespace paintings {

namespace {

// A skyline is built from two rows of towers, each described by one Row and walked from left to
// right by paintBuildings. paintCity lays down the sky, the warm band and the sun, then the pale
// back row, the front row, the bridge and the river. Both rows draw from one generator, so the
// back row's draws decide where the front row's begin. The flow field at the end follows the same
// shoreline, so sky, towers and water each get their own stroke direction.
struct Row {
    float base;     // v of the street line
    float tallest;  // height of the highest towers
    Rgb wall;
    Rgb lit;        // window light
    float windows;  // share of lit windows
    Rgb accent;     // colour some facades take
    float colourful;
};

void paintBuildings(Image& image, const Row& row, Rng& rng, std::uint32_t seed) {
    const float soft = 1.5f / static_cast<float>(image.width());
    // Starting at or a little left of the edge lets the picture cut through the first tower.
    float u = -rng.range(0.0f, 0.05f);
    int index = 0;
    while (u < 1.0f) {
        const float w = rng.range(0.05f, 0.11f);
        const float h = row.tallest * rng.range(0.35f, 1.0f);
        const float top = row.base - h;
        const bool spire = rng.chance(0.15f);
        // A tower with a spire never gets a dome, and it skips that draw as well, so the numbers
        // for what follows depend on it.
        const bool dome = !spire && rng.chance(0.12f);
        const float x0 = u;
        const float x1 = u + w;
        // Some facades keep a colour of their own in the dusk.
        const Rgb wall = rng.chance(row.colourful) ? mix(row.wall, row.accent, rng.range(0.35f, 0.6f))
                                                   : row.wall * rng.range(0.85f, 1.15f);
        // Each tower gets its own window seed, 31 apart, so neighbours don't repeat the same
        // pattern of lights.
        const std::uint32_t windowSeed = seed + static_cast<std::uint32_t>(index) * 31u;
        // The extra 0.4 h above the roof makes room for a spire, which rises 0.35 h.
        shadeRect(image, x0 - soft, top - h * 0.4f, x1 + soft, row.base + soft,
                  [&](float x, float y, Rgb& c) {
                      float d = boxDistance(x, y, x0, top, x1, row.base);
                      if (spire) {
                          d = std::min(d, triangleDistance(x, y, x0 + w * 0.3f, top, x1 - w * 0.3f, top,
                                                           (x0 + x1) * 0.5f, top - h * 0.35f));
                      }
                      if (dome)
                          d = std::min(d, ellipseDistance(x, y, (x0 + x1) * 0.5f, top, w * 0.4f, w * 0.35f));
                      const float cover = coverageOf(d, soft);
                      if (cover <= 0.0f) return;
                      // Lit side on the left, shadow on the right.
                      Rgb col = mix(wall * 1.1f, wall * 0.7f, smoothstep(x0, x1, x));
                      // A grid of windows, some of them lit.
                      const float gx = (x - x0) / w * 5.0f;
                      // Storeys have a fixed height of 0.018, while every tower has five columns.
                      // Taller towers therefore get more rows of windows, not bigger ones.
                      const float gy = (y - top) / 0.018f;
                      const bool inWindow =
                          gx - std::floor(gx) > 0.35f && gy - std::floor(gy) > 0.45f && y > top + 0.01f;
                      // The hash depends only on the cell and the seed, so every pixel of a window
                      // agrees on whether it is lit. A row.windows of 0.45 lights roughly 45 in
                      // 100.
                      if (inWindow &&
                          hashUnit(static_cast<int>(gx), static_cast<int>(gy), windowSeed) < row.windows) {
                          col = row.lit;
                      }
                      blend(c, col, cover);
                  });
        // A step under one width overlaps the next tower, and one above it leaves a narrow gap. It
        // is at least 0.04, so the loop always gets past 1.
        u += w * rng.range(0.8f, 1.05f);
        ++index;
    }
}

}  // namespace

// Most of the view can be set through parameters, each with a default. The shore is the main one:
// horizon, both rows, bridge, water and flow are all measured from it.
Scene paintCity(StyleContext& ctx) {
    const Palette& pal = ctx.palette;
    const Params& p = ctx.params;
    Scene scene;
    scene.reference = Image(ctx.size, ctx.size);
    Image& img = scene.reference;
    const float shore = p.number("shore", 0.64f);
    const std::pair<float, float> sunPoint = p.point("sun", {0.35f, 0.5f});
    const float sunU = sunPoint.first;
    const float sunV = sunPoint.second;
    SkySpec sky;
    sky.horizon = shore;
    sky.sunU = sunU;
    sky.sunV = sunV;
    sky.glow = p.number("glow", 0.8f);
    sky.clouds = p.number("clouds", 0.35f);
    sky.cloudScale = 1.5f;
    sky.seed = ctx.seed();
    paintSky(img, pal, sky);
    // The last light: a warm band along the skyline.
    shadeRect(img, 0.0f, 0.0f, 1.0f, shore, [&](float, float v, Rgb& c) {
        blend(c, mix(pal.accents[0], pal.glow, 0.3f),
              std::exp(-std::pow((shore - 0.12f - v) / 0.1f, 2.0f)) * 0.55f);
    });
    if (p.flag("showSun", true)) paintSun(img, sunU, sunV, 0.05f, pal.glow, 0.8f);
    const float lights = p.number("lights", 0.45f);
    // The back row stands 0.05 higher, reaches 0.8 of the height, has half the lit windows and is
    // mixed toward the sky, all of which push it into the distance.
    const Row back{shore - 0.05f,
                   p.number("height", 0.3f) * 0.8f,
                   mix(pal.far, pal.skyLow, 0.35f),
                   mix(pal.glow, pal.far, 0.3f),
                   lights * 0.5f,
                   pal.accents[1],
                   0.3f};
    const Row front{shore,
                    p.number("height", 0.3f),
                    mix(pal.near, pal.shadow, 0.3f),
                    mix(pal.accents[1], pal.glow, 0.4f),
                    lights,
                    pal.accents[0],
                    0.35f};
    // paintBuildings takes this generator by reference, so the front row continues where the back
    // row stopped and gets a different outline. Swapping the calls would change both.
    Rng rows = ctx.rng.fork(7);
    paintBuildings(img, back, rows, ctx.seed());
    paintBuildings(img, front, rows, ctx.seed());
    // A bridge across on the right, arches over the river.
    const float soft = 1.5f / static_cast<float>(img.width());
    if (p.flag("bridge", true)) {
        shadeRect(img, 0.55f, shore - 0.05f, 1.0f, shore + 0.05f, [&](float x, float y, Rgb& c) {
            const float deck = boxDistance(x, y, 0.55f, shore - 0.03f, 1.0f, shore - 0.015f);
            const float arch = 0.5f + 0.5f * std::cos((x - 0.55f) * 40.0f);
            const float body = std::max(boxDistance(x, y, 0.55f, shore - 0.03f, 1.0f, shore + 0.01f),
                                        -(y - (shore + 0.01f - 0.035f * arch)));
            blend(c, mix(pal.near, pal.shadow, 0.5f), coverageOf(std::min(deck, body), soft));
        });
    }
    // The water takes the sun's own u, so the two stay lined up when the sun parameter moves. It
    // begins 0.01 below the shore, under the street line of the front row.
    paintWater(img, shore + 0.01f, pal.water, sunU, pal.glow, p.number("calm", 0.7f), ctx.seed());
    // The order of the tests matters, since the water also satisfies the second one. At the
    // default height of 0.3, the upright band of 0.35 takes in both rows up to their roofs.
    scene.flow.fill([&](float, float v) {
        if (v > shore) return 0.0f;
        if (v > shore - 0.35f) return 1.5708f;  // up the towers
        return 0.1f;
    });
    scene.flow.wobble(0.15f, 4.0f, ctx.seed());
    scene.edgeAlign = 0.8f;
    scene.paint.edgeStop = 0.08f;
    return scene;
}

}  // namespace paintings
