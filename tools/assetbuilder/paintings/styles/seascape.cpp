// A coast: open sea under a wide sky, a headland on one side with a lighthouse (or a sailing
// boat out on the water) as the focal point, and breaking waves in front.
#include "assetbuilder/paintings/draw.h"
#include "assetbuilder/paintings/scenery.h"
#include "assetbuilder/paintings/styles/styles.h"

namespace paintings {

namespace {

// Rows of waves: light crests and foam, darker troughs, larger toward the viewer.
void paintWaves(Image& image, const Palette& pal, float horizon, float strength, std::uint32_t seed) {
    // Each pixel starts from the colour already there, so the water has to be painted first.
    shadeRect(image, 0.0f, horizon, 1.0f, 1.0f, [&](float u, float v, Rgb& c) {
        const float depth = (v - horizon) / (1.0f - horizon);
        const float rows = 8.0f + 30.0f * (1.0f - depth);
        const float phase = v * rows * 6.0f + fbm(u * 3.0f, v * 5.0f, 3, seed) * 8.0f;
        // The sixth power narrows the crests: the midpoint of the wave, 0.5, falls to about 0.016
        // while the peak stays at 1.
        const float crest = std::pow(0.5f + 0.5f * std::sin(phase), 6.0f);
        // Multiplying by crest keeps foam off the troughs.
        const float foam = smoothstep(0.55f, 0.8f, fbm(u * 8.0f, v * 30.0f, 3, seed + 1u)) * crest;
        const float trough = 0.5f - 0.5f * std::sin(phase);
        Rgb sea = mix(c, mix(pal.water, pal.shadow, 0.35f), trough * 0.35f * strength * (0.3f + depth));
        // Near the viewer the weight can pass 1, for example 1.3 * 0.7 * 1.2 = 1.09 at full crest
        // and foam, hence the cap.
        sea = mix(sea, mix(pal.cloud, pal.light, 0.5f),
                  std::min(1.0f, (crest * 0.3f + foam) * strength * (0.2f + depth)));
        c = sea;
    });
}

// Works in a coordinate measured from the land's own side, so one set of formulas serves both a
// left and a right headland. Two noisy limits, the cliff top and the sea face, enclose the land.
void paintHeadland(Image& image, const Palette& pal, float horizon, bool left, float reach,
                   std::uint32_t seed) {
    const float soft = 1.5f / static_cast<float>(image.width());
    shadeRect(image, 0.0f, horizon - 0.3f, 1.0f, 1.0f, [&](float u, float v, Rgb& c) {
        const float x = left ? u : 1.0f - u;  // distance from the side the land comes from
        // The cliff top falls toward the sea; nearer the viewer the land reaches further out.
        const float edge = reach + (fbm1(v * 6.0f, 3, seed) - 0.5f) * 0.08f;
        // Without the noise, the top sits 0.19 above the horizon at the canvas edge and sinks to
        // 0.03 above it at the sea end. paintSeascape repeats this slope to place the lighthouse,
        // so the two must change together.
        const float top = horizon - 0.16f * (1.0f - smoothstep(0.0f, edge, x)) - 0.03f +
                          (fbm1(x * 7.0f, 4, seed + 3u) - 0.5f) * 0.04f;
        const float faceAt = edge + std::max(0.0f, v - horizon) * 0.18f;
        // The product is full only where a pixel is both below the top and landward of the face.
        const float inside = coverageOf(top - v, soft) * coverageOf(x - faceAt, soft);
        if (inside <= 0.0f) return;
        // Grass on the top; below it rock in strata, lit where it faces the open sea.
        const float grass = smoothstep(top + 0.035f, top + 0.015f, v);
        // The much higher frequency in v stretches the noise sideways into layers.
        const float strata = fbm(x * 4.0f, v * 30.0f, 3, seed + 5u);
        const float n = fbm(u * 14.0f, v * 10.0f, 4, seed + 6u);
        const float toSea = smoothstep(faceAt - 0.12f, faceAt, x);
        // The three terms can add up to more than 1, so the sum is clamped before it is used as a
        // mixing weight.
        const float lit = std::clamp(
            0.25f * strata + 0.9f * toSea * n + 0.3f * smoothstep(0.55f, 0.7f, strata), 0.0f, 1.0f);
        Rgb rock = mix(mix(pal.far, pal.shadow, 0.55f), mix(pal.far, pal.light, 0.5f), lit);
        rock = mix(rock, mix(pal.mid, pal.near, n), 0.2f * (1.0f - toSea));
        const Rgb turf = mix(mix(pal.mid, pal.glow, 0.2f), pal.near, n);
        Rgb land = mix(rock, turf, grass);
        blend(c, land, inside);
        // Foam breaking on the rocks at the waterline.
        if (v > horizon) {
            const float near = x - faceAt;  // > 0 out in the water
            const float foam = smoothstep(0.05f, 0.0f, std::fabs(near - 0.015f)) *
                               smoothstep(0.55f, 0.75f, fbm(u * 25.0f, v * 12.0f, 3, seed + 8u));
            blend(c, pal.light, foam * 0.85f);
        }
    });
}

// The point (u, v) is the foot of the tower and height is the tower alone; lamp and roof are
// stacked above it.
void paintLighthouse(Image& image, const Palette& pal, float u, float v, float height) {
    const float soft = 1.5f / static_cast<float>(image.width());
    const float w = height * 0.14f;
    shadeRect(image, u - w * 2.5f, v - height * 1.25f, u + w * 2.5f, v + soft, [&](float x, float y, Rgb& c) {
        const float t = (v - y) / height;
        const float half = w * (1.0f - 0.3f * t);
        // t is a fraction of the height, so the vertical part is multiplied by height to compare
        // in the same units as the horizontal part.
        const float tower = std::max(std::fabs(x - u) - half, std::max(-t, t - 1.0f) * height);
        // Five bands from the foot up; the second and fourth, such as t = 0.3 giving 1, take the
        // accent colour.
        const bool band = static_cast<int>(t * 5.0f) % 2 == 1;
        Rgb wall = band ? pal.accents[0] : pal.light;
        wall = mix(wall, wall * 0.65f, smoothstep(u - half, u + half, x));
        blend(c, wall, coverageOf(tower, soft));
        const float lamp = boxDistance(x, y, u - w * 0.7f, v - height * 1.15f, u + w * 0.7f, v - height);
        blend(c, pal.glow, coverageOf(lamp, soft));
        const float roof = triangleDistance(x, y, u - w * 0.9f, v - height * 1.15f, u + w * 0.9f,
                                            v - height * 1.15f, u, v - height * 1.28f);
        blend(c, pal.shadow, coverageOf(roof, soft));
    });
    // The glow is centred inside the lamp and painted last, so it spreads over the tower and roof.
    paintSun(image, u, v - height * 1.08f, w * 0.5f, pal.glow, 0.8f);
}

}  // namespace

// Layers the picture from far to near, because each painter covers or tints what is already there:
// sky, sun, far shore, water, waves, headland, then the focal object. Parameters override the
// layout, and the number and point lookups carry fallbacks in the same call.
Scene paintSeascape(StyleContext& ctx) {
    const Palette& pal = ctx.palette;
    const Params& p = ctx.params;
    Scene scene;
    scene.reference = Image(ctx.size, ctx.size);
    Image& img = scene.reference;
    const float horizon = p.number("horizon", 0.5f);
    const std::pair<float, float> sunPoint = p.point("sun", {0.62f, 0.25f});
    const float sunU = sunPoint.first;
    const float sunV = sunPoint.second;
    SkySpec sky;
    sky.horizon = horizon;
    sky.sunU = sunU;
    sky.sunV = sunV;
    sky.glow = p.number("glow", 0.5f);
    sky.clouds = p.number("clouds", 0.5f);
    sky.cloudScale = 1.3f;
    sky.seed = ctx.seed();
    paintSky(img, pal, sky);
    paintSun(img, sunU, sunV, p.number("sunSize", 0.04f), pal.glow, 0.7f);
    // A faint far shore on the horizon.
    RidgeSpec shore;
    shore.base = horizon;
    shore.amplitude = 0.012f;
    shore.frequency = 4.0f;
    shore.top = mix(pal.far, pal.skyLow, 0.5f);
    shore.bottom = shore.top;
    shore.seed = ctx.seed();
    paintRidge(img, shore);
    paintWater(img, horizon, pal.water, sunU, pal.glow, p.number("calm", 0.4f), ctx.seed());
    paintWaves(img, pal, horizon, p.number("waves", 0.7f), ctx.seed());

    const std::string cliff = p.text("cliff", "left");
    // Any text but "right" counts as left, "none" included, and this still steers the boat's
    // fallback position when there is no cliff.
    const bool left = cliff != "right";
    const float reach = p.number("cliffReach", 0.38f);
    const std::string feature = p.text("feature", "lighthouse");
    // The lighthouse needs a headland to stand on, so "none" drops it too; the sailboat below does
    // not depend on the cliff.
    if (cliff != "none") {
        paintHeadland(img, pal, horizon, left, reach, ctx.seed());
        if (feature == "lighthouse") {
            const float x = reach * 0.55f;
            // Follows the headland's slope without its noise, set 0.005 lower. With horizon 0.5
            // and reach 0.38, x is 0.209 and the foot lands near v = 0.407.
            paintLighthouse(img, pal, left ? x : 1.0f - x,
                            horizon - 0.16f * (1.0f - smoothstep(0.0f, reach, x)) - 0.025f, 0.16f);
        }
    }
    if (feature == "sailboat") {
        // The fallback puts the boat on the open side, away from the cliff.
        const std::pair<float, float> boatPoint = p.point("boat", {left ? 0.68f : 0.32f, horizon + 0.12f});
        const float bu = boatPoint.first;
        const float bv = boatPoint.second;
        paintBoat(img, bu, bv, 0.12f, pal.accents[0], pal.light, pal.shadow, true);
    }
    scene.flow.fill([&](float, float v) { return v < horizon ? 0.0f : 0.03f; });
    scene.flow.wobble(0.25f, 3.0f, ctx.seed());
    scene.edgeAlign = 0.7f;
    return scene;
}

}  // namespace paintings
