// A desert: a low sun over flat-topped mesas, sweeping dunes with lit and shadowed faces, and a
// lone cactus casting a long shadow.
#include "assetbuilder/paintings/draw.h"
#include "assetbuilder/paintings/scenery.h"
#include "assetbuilder/paintings/styles/styles.h"

namespace paintings {

namespace {

// Builds the desert back to front in one square image: sky and sun, mesas, dunes, then the cactus
// shadow and the cactus, so a layer hides what was painted before it and the calls in paintDesert
// must keep their order. The helpers hold no state; they change pixels through shadeRect and get
// the shared horizon and sun position as arguments. The same horizon ends the mesas and starts the
// dunes. Once the picture is done, paintDesert sets the stroke flow and edge alignment in the
// returned Scene.
void paintMesas(Image& image, const Palette& pal, float horizon, std::uint32_t seed) {
    const float soft = 1.5f / static_cast<float>(image.width());
    // The tallest plateau rises 0.18 above the horizon, so starting 0.2 above it leaves room. The
    // 0.01 below it overlaps the dunes, which are painted later and hide the seam.
    shadeRect(image, 0.0f, horizon - 0.2f, 1.0f, horizon + 0.01f, [&](float u, float v, Rgb& c) {
        // Plateaus: noise thresholded into flat tops with steep sides.
        const float n = fbm1(u * 3.0f, 3, seed);
        // The narrow smoothstep ranges turn smooth noise into cliffs. Noise below 0.48 gives
        // height 0, 0.52 to 0.62 gives 0.12, and above 0.65 gives 0.17. With the horizon at 0.55
        // the tops then lie at 0.54, 0.42 and 0.37.
        const float plateau = smoothstep(0.48f, 0.52f, n) * 0.12f + smoothstep(0.62f, 0.65f, n) * 0.05f;
        const float top = horizon - 0.01f - plateau;
        const float cover = coverageOf(top - v, soft);
        if (cover <= 0.0f) return;
        const float bands = 0.5f + 0.5f * std::sin(v * 160.0f);
        // Distance cools the red rock toward the palette's third accent.
        Rgb rock = mix(mix(pal.far, pal.accents[2], 0.3f), mix(pal.near, pal.far, 0.5f), bands * 0.3f);
        blend(c, rock, cover);
    });
}

void paintDunes(Image& image, const Palette& pal, float horizon, float lightU, std::uint32_t seed) {
    shadeRect(image, 0.0f, horizon, 1.0f, 1.0f, [&](float u, float v, Rgb& c) {
        // Depth runs from 0 at the horizon to 1 at the bottom edge, so the horizon must stay below
        // 1 or this divides by zero.
        const float t = (v - horizon) / (1.0f - horizon);
        // Dune crests: a wavy height field; the face toward the light is bright.
        const float wave =
            std::sin(u * (5.0f + 4.0f * (1.0f - t)) + v * 22.0f + fbm(u * 2.0f, v * 3.0f, 3, seed) * 4.0f);
        // Flipping the sign swaps bright and dark faces when the sun is in the left half. A sun at
        // exactly 0.5 counts as left.
        const float lit = lightU > 0.5f ? wave : -wave;
        // Shadowed faces take the sky's cool colour, lit ones the sun's.
        Rgb sand = mix(mix(pal.near, pal.accents[2], 0.25f), mix(pal.mid, pal.light, 0.45f),
                       smoothstep(-0.3f, 0.5f, lit));
        // Haze toward the low sky colour. The second mix takes part of the first one back, so the
        // haze fades with the square of the distance: 35% at the horizon, about 9% at t = 0.5,
        // none at the bottom.
        sand = mix(mix(sand, pal.skyLow, 0.35f * (1.0f - t)), sand, t);
        sand = sand * (0.95f + 0.1f * fbm(u * 40.0f, v * 60.0f, 2, seed + 1u));
        c = sand;
    });
}

void paintCactus(Image& image, const Palette& pal, float u, float v, float height) {
    const float soft = 1.5f / static_cast<float>(image.width());
    const float w = height * 0.09f;
    // Stopping just below v cuts off the round lower end of the trunk capsule, so the cactus
    // stands flat on the sand.
    shadeRect(image, u - height * 0.5f, v - height * 1.05f, u + height * 0.5f, v + soft,
              [&](float x, float y, Rgb& c) {
                  // Taking the smallest of the distances joins trunk and arms into one shape,
                  // which is blended once and so shows no seams at the joints.
                  float d = capsuleDistance(x, y, u, v, u, v - height, w);
                  // Two arms: out, then up.
                  d = std::min(d, capsuleDistance(x, y, u, v - height * 0.45f, u - height * 0.28f,
                                                  v - height * 0.45f, w * 0.75f));
                  d = std::min(d, capsuleDistance(x, y, u - height * 0.28f, v - height * 0.45f,
                                                  u - height * 0.28f, v - height * 0.75f, w * 0.75f));
                  d = std::min(d, capsuleDistance(x, y, u, v - height * 0.6f, u + height * 0.24f,
                                                  v - height * 0.6f, w * 0.7f));
                  d = std::min(d, capsuleDistance(x, y, u + height * 0.24f, v - height * 0.6f,
                                                  u + height * 0.24f, v - height * 0.85f, w * 0.7f));
                  // The wave depends on x alone, which makes the ribs vertical on trunk and arms
                  // alike; brightness swings between 0.7 and 1.0.
                  const float ribs = 0.85f + 0.15f * std::sin(x * 900.0f);
                  const float lit = smoothstep(u + w, u - w, x);
                  const Rgb green = greenestOf(pal);
                  blend(c, mix(green * 0.7f, mix(green, pal.light, 0.2f), lit) * ribs, coverageOf(d, soft));
                  // Flowers on the tips.
                  const float bloom = std::min(
                      {circleDistance(x, y, u, v - height - w * 0.6f, w * 0.6f),
                       circleDistance(x, y, u - height * 0.28f, v - height * 0.75f - w * 0.5f, w * 0.5f),
                       circleDistance(x, y, u + height * 0.24f, v - height * 0.85f - w * 0.5f, w * 0.5f)});
                  blend(c, pal.accents[1], coverageOf(bloom, soft));
              });
}

}  // namespace

Scene paintDesert(StyleContext& ctx) {
    const Palette& pal = ctx.palette;
    const Params& p = ctx.params;
    Scene scene;
    scene.reference = Image(ctx.size, ctx.size);
    Image& img = scene.reference;
    const float horizon = p.number("horizon", 0.55f);
    const std::pair<float, float> sunPoint = p.point("sun", {0.7f, 0.4f});
    const float sunU = sunPoint.first;
    const float sunV = sunPoint.second;
    SkySpec sky;
    sky.horizon = horizon;
    sky.sunU = sunU;
    sky.sunV = sunV;
    sky.glow = p.number("glow", 0.7f);
    sky.clouds = p.number("clouds", 0.15f);
    sky.cloudScale = 1.6f;
    sky.seed = ctx.seed();
    paintSky(img, pal, sky);
    paintSun(img, sunU, sunV, p.number("sunSize", 0.08f), pal.glow, 0.9f);
    paintMesas(img, pal, horizon, ctx.seed());
    paintDunes(img, pal, horizon, sunU, ctx.seed());
    const std::pair<float, float> cactusAt = p.point("cactus", {0.28f, 0.86f});
    const float cu = cactusAt.first;  // plain variables: clang 14 cannot capture bindings
    const float cv = cactusAt.second;
    // A cactus position with u at zero or below leaves out both the cactus and its shadow.
    if (cu > 0.0f) {
        // Its shadow falls away from the sun.
        const float dir = sunU > cu ? -1.0f : 1.0f;
        // The shadow goes down before the cactus so that the trunk covers its near end. The strip
        // spans the full width because the shadow may fall to either side.
        shadeRect(img, 0.0f, cv - 0.02f, 1.0f, cv + 0.03f, [&](float x, float y, Rgb& c) {
            const float d = capsuleDistance(x, y, cu, cv, cu + dir * 0.35f, cv + 0.015f, 0.012f);
            // At full coverage this leaves 68% of the sand's brightness: 80% of the way to a
            // colour of 60%.
            blend(c, c * 0.6f, coverageOf(d, 0.01f) * 0.8f);
        });
        paintCactus(img, pal, cu, cv, p.number("cactusSize", 0.3f));
    }
    // Strokes lie level in the sky and swing by up to 0.25 radians over the dunes. The wobble has
    // to follow, since fill sets the whole field.
    scene.flow.fill([&](float u, float v) {
        if (v < horizon) return 0.0f;
        return 0.25f * std::sin(u * 6.0f + v * 10.0f);
    });
    scene.flow.wobble(0.2f, 4.0f, ctx.seed());
    scene.edgeAlign = 0.7f;
    return scene;
}

}  // namespace paintings
