// A windmill on a rise over striped fields of flowers that run toward the horizon.
#include "assetbuilder/paintings/styles/style_kit.h"
#include "assetbuilder/paintings/styles/styles.h"

namespace paintings {

// Places everything relative to a horizon, a vanishing point and a mill position, each of which
// can be set through the parameters. Sky and striped fields come first, then the tower, the cap
// and the four sails, so each part overlaps the one behind it. The sails share one random starting
// angle and the hub point at the centre of the cap.
Scene paintWindmill(StyleContext& ctx) {
    const Palette& pal = ctx.palette;
    Scene scene = blankScene(ctx);
    Image& img = scene.reference;
    const float soft = pixelSoftness(img);
    const float horizon = ctx.params.number("horizon", 0.5f);
    paintSky(img, pal, {horizon, 0.2f, 0.2f, 0.3f, 0.5f, 1.2f, ctx.seed()});
    // Stripes of colour converging on a vanishing point at the horizon.
    const float vanishU = ctx.params.number("vanish", 0.62f);
    shadeRect(img, 0.0f, horizon, 1.0f, 1.0f, [&](float u, float v, Rgb& c) {
        const float depth = (v - horizon) / (1.0f - horizon);
        // Dividing by depth makes the stripes meet at vanishU; one stripe is a third of the image
        // wide at the bottom and a twelfth at depth 0.25. The floor of 0.02 stops the division
        // blowing up at the horizon.
        const float x = (u - vanishU) / std::max(depth, 0.02f);
        const int stripe = static_cast<int>(std::floor(x * 3.0f + 100.0f));
        const Rgb colours[4] = {pal.accents[0], greenestOf(pal), pal.accents[1], pal.accents[2]};
        const Rgb row = colours[stripe % 4];
        // Stripes fade into the far colour towards the horizon, reaching full strength at a third
        // of the depth, and take on the near colour in the last 0.3.
        c = mix(mix(pal.far, row, std::min(1.0f, depth * 3.0f)), pal.near, std::max(0.0f, depth - 0.7f));
    });
    const float millU = ctx.params.number("mill", 0.3f);
    const float base = horizon + 0.04f;
    shadeRect(img, millU - 0.2f, horizon - 0.02f, millU + 0.2f, base + 0.02f,
              [&](float u, float v, Rgb& c) { blend(c, pal.mid, coverageOf(v - (base - 0.03f * std::cos((u - millU) * 8.0f)), soft)); });
    // Tower tapering upwards, a cap, and four sails.
    shadeRect(img, millU - 0.08f, horizon - 0.3f, millU + 0.08f, base, [&](float u, float v, Rgb& c) {
        const float t = (base - v) / 0.28f;
        const float half = 0.06f - 0.025f * t;
        // The largest of the side, bottom and top distances is their intersection, which cuts the
        // tapering band to a tower ending at horizon - 0.28.
        const float d = std::max(std::fabs(u - millU) - half, std::max(v - base, horizon - 0.28f - v));
        blend(c, mix(pal.light, pal.shadow, u > millU ? 0.35f : 0.0f), coverageOf(d, soft));
        blend(c, pal.shadow, coverageOf(boxDistance(u, v, millU - 0.012f, base - 0.05f, millU + 0.012f, base), soft));
    });
    // Just above the tower's top edge, so the cap of radius 0.025 overlaps it.
    const float hubV = horizon - 0.29f;
    paintSphere(img, millU, hubV, 0.025f, pal.accents[0], pal.light, pal.shadow);
    // At least 0.2 and at most 0.6 radians, so the sails never stand exactly upright and level.
    const float turn = ctx.rng.range(0.2f, 0.6f);
    for (int i = 0; i < 4; ++i) {
        const float a = turn + 1.5707963f * static_cast<float>(i);
        const float eu = millU + std::cos(a) * 0.2f;
        const float ev = hubV + std::sin(a) * 0.2f;
        // A sail can point into any quadrant, so min and max order the corners; the 0.04 margin
        // holds the cloth, which reaches 0.034 sideways from the spar.
        shadeRect(img, std::min(millU, eu) - 0.04f, std::min(hubV, ev) - 0.04f, std::max(millU, eu) + 0.04f,
                  std::max(hubV, ev) + 0.04f, [&](float u, float v, Rgb& c) {
                      blend(c, pal.shadow, coverageOf(capsuleDistance(u, v, millU, hubV, eu, ev, 0.006f), soft));
                      // The cloth is centred 0.12 out from the hub and moved 0.018 a quarter turn
                      // round, so it hangs on the same side of every spar.
                      const float su = millU + std::cos(a) * 0.12f + std::cos(a + 1.57f) * 0.018f;
                      const float sv = hubV + std::sin(a) * 0.12f + std::sin(a + 1.57f) * 0.018f;
                      // At 0.85 opacity the dark spar still shows faintly through the cloth.
                      blend(c, mix(pal.light, pal.cloud, 0.3f),
                            0.85f * coverageOf(capsuleDistance(u, v, su - std::cos(a) * 0.07f, sv - std::sin(a) * 0.07f,
                                                               su + std::cos(a) * 0.07f, sv + std::sin(a) * 0.07f, 0.016f),
                                               soft));
                  });
    }
    steadyStrokes(scene, ctx, 0.0f);
    return scene;
}

}  // namespace paintings
