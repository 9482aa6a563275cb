// Rolling countryside: a sky with the sun, hills fading into the distance, fields in front and
// a tree or farmhouse as the focal point near a third of the width.
#include "assetbuilder/paintings/draw.h"
#include "assetbuilder/paintings/scenery.h"
#include "assetbuilder/paintings/styles/styles.h"

namespace paintings {

namespace {

void paintFields(Image& image, const Palette& pal, float horizon, std::uint32_t seed, float flowers) {
    const float soft = 1.5f / static_cast<float>(image.width());
    shadeRect(image, 0.0f, horizon, 1.0f, 1.0f, [&](float u, float v, Rgb& c) {
        const float depth = (v - horizon) / (1.0f - horizon);
        // Field strips run toward the horizon, alternating crops.
        const float strip = fbm1(u * 2.0f + depth * 1.3f, 2, seed) * 6.0f + depth * 2.0f;
        // A strip value of 4.7 floors to 4 and picks crop 1, the one tinted with an accent.
        const int kind = static_cast<int>(std::floor(strip)) % 3;
        const Rgb crops[3] = {pal.mid, mix(pal.mid, pal.accents[1], 0.45f), mix(pal.near, pal.mid, 0.4f)};
        Rgb land = mix(mix(crops[kind], pal.far, 0.5f * (1.0f - depth)), pal.near, depth * 0.45f);
        // Rows widen toward the viewer: the frequency falls from 560 at the horizon to 112 at the
        // front edge. Adding strip bends the rows along with the fields.
        const float rows = std::sin(u * 140.0f / (0.25f + depth) + strip * 9.0f);
        land = land * (1.0f + 0.05f * rows);
        blend(c, land, coverageOf(horizon - v, soft));
        // Flowers scattered in the near meadow.
        if (flowers > 0.0f) {
            const float dots = fbm(u * 70.0f, v * 90.0f, 2, seed + 5u);
            // More flowers means a lower noise threshold: 0.5 starts the cover at 0.67, 1.0 at
            // 0.62. The depth factor keeps them out of the far 45 percent of the land.
            const float cover = smoothstep(0.72f - 0.1f * flowers, 0.78f - 0.1f * flowers, dots) *
                                smoothstep(0.45f, 0.8f, depth);
            const int pick = static_cast<int>(fbm(u * 9.0f, v * 9.0f, 2, seed + 9u) * 6.0f) % 3;
            // This noise is coarser than the dots, so neighbouring flowers tend to share a colour.
            // Picks 0 and 1 both give accent 0; only pick 2 gives accent 2.
            blend(c, pal.accents[pick == 1 ? 0 : (pick == 2 ? 2 : 0)], cover);
        }
    });
}

}  // namespace

Scene paintLandscape(StyleContext& ctx) {
    const Palette& pal = ctx.palette;
    const Params& p = ctx.params;
    Scene scene;
    scene.reference = Image(ctx.size, ctx.size);
    Image& img = scene.reference;
    const float horizon = p.number("horizon", 0.52f);
    const std::pair<float, float> sunPoint = p.point("sun", {0.72f, 0.22f});
    const float sunU = sunPoint.first;
    const float sunV = sunPoint.second;
    SkySpec sky;
    sky.horizon = horizon;
    sky.sunU = sunU;
    sky.sunV = sunV;
    sky.glow = p.number("glow", 0.45f);
    sky.clouds = p.number("clouds", 0.45f);
    sky.seed = ctx.seed();
    paintSky(img, pal, sky);
    paintSun(img, sunU, sunV, p.number("sunSize", 0.045f), pal.glow, 0.6f);

    const int hills = static_cast<int>(p.number("hills", 3.0f));
    for (int i = 0; i < hills; ++i) {
        // t runs from 0 at the farthest ridge to 1 at the nearest; a single hill takes 1, which
        // avoids dividing by zero. With horizon 0.52 and three hills the bases are 0.43, 0.48 and
        // 0.53.
        const float t = hills > 1 ? static_cast<float>(i) / static_cast<float>(hills - 1) : 1.0f;
        RidgeSpec r;
        r.base = horizon - 0.09f + 0.1f * t;
        r.amplitude = 0.06f - 0.02f * t;
        r.frequency = 2.0f + static_cast<float>(i);
        r.top = mix(mix(pal.far, pal.skyLow, 0.45f * (1.0f - t)), pal.mid, t * 0.6f);
        r.bottom = mix(r.top, pal.near, 0.3f);
        r.depth = 0.2f;
        r.seed = ctx.seed();
        paintRidge(img, r);
    }
    paintFields(img, pal, horizon + 0.02f, ctx.seed(), p.number("flowers", 0.5f));

    const std::pair<float, float> focusPoint = p.point("focus", {0.32f, 0.78f});

    const float focusU = focusPoint.first;

    const float focusV = focusPoint.second;
    const std::string feature = p.text("feature", "tree");
    // Any text other than house gives the tree.
    if (feature == "house") {
        paintHouse(img, focusU, focusV, 0.12f, 0.07f, pal.light, pal.accents[0], pal.shadow);
        paintRoundTree(img, focusU + 0.12f, focusV + 0.01f, 0.06f, pal.near, pal.accents[1], pal.shadow,
                       ctx.seed());
    } else {
        paintRoundTree(img, focusU, focusV, p.number("treeSize", 0.13f), pal.near,
                       mix(pal.mid, pal.glow, 0.5f), pal.shadow, ctx.seed());
    }
    // Horizontal strokes for sky and land, bent along the shapes' edges.
    scene.flow.fill([&](float u, float v) {
        if (v < horizon) return 0.05f;
        // Grass leans: steeper strokes toward the front.
        const float depth = (v - horizon) / (1.0f - horizon);
        // The halves lean opposite ways: at the front edge the angle is -0.75 on the left and 1.05
        // on the right.
        return 0.15f + depth * (u < 0.5f ? -0.9f : 0.9f);
    });
    scene.flow.wobble(0.35f, 4.0f, ctx.seed());
    return scene;
}

}  // namespace paintings
