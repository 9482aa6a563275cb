// A red barn and its silo on a farm, round hay bales in a mown field, a fence along the lane.
#include "assetbuilder/paintings/styles/style_kit.h"
#include "assetbuilder/paintings/styles/styles.h"

namespace paintings {

// A farm scene goes from sky and ridge to the field, then the barn with its silo, and last the
// bales. The buildings are measured from bu and base, so changing those two moves barn and silo
// together. Inside their pass the parts are blended in order: roof, wall, door, silo.
Scene paintBarn(StyleContext& ctx) {
    const Palette& pal = ctx.palette;
    Scene scene = blankScene(ctx);
    Image& img = scene.reference;
    const float soft = pixelSoftness(img);
    const float horizon = 0.55f;
    paintSky(img, pal, {horizon, 0.2f, 0.25f, 0.4f, 0.45f, 1.2f, ctx.seed()});
    paintRidge(img, {horizon, 0.03f, 2.0f, false, pal.far, greenestOf(pal), 0.15f, 0.05f, ctx.seed()});
    shadeRect(img, 0.0f, horizon + 0.02f, 1.0f, 1.0f, [&](float u, float v, Rgb& c) {
        // Dividing by the distance below the horizon makes the mown stripes fan out from a point
        // at u = 0.5, just above it. The added 0.05 keeps the divisor positive; stripes repeat
        // about every 0.011 at the far edge and 0.079 at the bottom.
        const float swath = std::sin((u - 0.5f) * 40.0f / (v - horizon + 0.05f));
        c = mix(mix(pal.accents[1], pal.mid, 0.5f), pal.near, 0.3f * swath + (v - horizon));
    });
    const float bu = 0.6f;
    const float base = horizon + 0.1f;
    const Rgb red = pal.accents[0];
    shadeRect(img, bu - 0.2f, base - 0.32f, bu + 0.3f, base + 0.01f, [&](float u, float v, Rgb& c) {
        const float body = boxDistance(u, v, bu - 0.15f, base - 0.16f, bu + 0.15f, base);
        // The roof reaches 0.01 below the top of the wall, and the wall is painted over it, so no
        // sky shows at the seam.
        const float roof = triangleDistance(u, v, bu, base - 0.3f, bu - 0.18f, base - 0.15f, bu + 0.18f, base - 0.15f);
        blend(c, mix(red, pal.shadow, 0.45f), coverageOf(roof, soft));
        blend(c, mix(red, pal.shadow, std::fmod(u * 60.0f, 1.0f) < 0.15f ? 0.3f : 0.0f), coverageOf(body, soft));
        const float door = boxDistance(u, v, bu - 0.05f, base - 0.1f, bu + 0.05f, base);
        // The absolute value turns the filled door into an outline, 0.005 to each side of its
        // edge.
        blend(c, pal.light, coverageOf(std::fabs(door) - 0.005f, soft));
        // Two braces leave the middle of the door's top and reach 0.05 to either side at the
        // ground, exactly the door's corners. The last factor cuts them off outside the door.
        blend(c, pal.light, coverageOf(std::fabs(std::fabs(u - bu) - (v - base + 0.1f) * 0.5f) - 0.004f, soft) *
                                (door < 0.0f ? 1.0f : 0.0f));
        // The circle's radius of 0.04 is half the silo's width, so it closes the top as a dome.
        const float silo = std::min(boxDistance(u, v, bu + 0.18f, base - 0.28f, bu + 0.26f, base), circleDistance(u, v, bu + 0.22f, base - 0.28f, 0.04f));
        blend(c, mix(pal.light, pal.far, u > bu + 0.22f ? 0.4f : 0.1f), coverageOf(silo, soft));
    });
    for (int i = 0; i < 5; ++i) {
        const float u = ctx.rng.range(0.05f, 0.95f);
        const float v = ctx.rng.range(0.7f, 0.92f);
        // Bales lower in the picture are nearer and larger: 0.0275 at v = 0.7, about 0.06 at 0.92.
        const float r = 0.02f + (v - 0.65f) * 0.15f;
        paintSphere(img, u, v, r, mix(pal.glow, pal.accents[1], 0.5f), pal.light, pal.shadow);
    }
    steadyStrokes(scene, ctx, 0.0f, 0.3f);
    return scene;
}

}  // namespace paintings
