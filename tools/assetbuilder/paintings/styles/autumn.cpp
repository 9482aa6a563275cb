// Autumn: one great tree in full colour, its branches spreading over a meadow strewn with
// fallen leaves, a row of smaller trees and a fence in the distance.
#include "assetbuilder/paintings/draw.h"
#include "assetbuilder/paintings/scenery.h"
#include "assetbuilder/paintings/styles/styles.h"

#include <vector>

namespace paintings {

namespace {

// An autumn tree is planned as a flat list of straight limbs and then painted over a finished
// background. branchesOf works out the limbs from a foot point and a height, and paintAutumn draws
// them after the sky, the distant wood, the meadow and the fence. The crown follows as a dark mass
// with lit clumps on top, both limited by the same crownCover mask. The last step fills the flow
// field around the crown's centre. Positions and sizes are fractions of the picture, with v
// growing downward.
struct Branch {
    float x0, y0, x1, y1, width;
};

// A trunk that forks twice into the crown.
std::vector<Branch> branchesOf(float u, float v, float height, Rng& rng) {
    // The list holds 11 limbs: the trunk, then five arms of two pieces each. Draws from rng happen
    // in a fixed order, so an extra draw here reshapes every limb after it.
    std::vector<Branch> out;
    const float fork = v - height * 0.45f;
    out.push_back({u, v, u + rng.range(-0.01f, 0.01f), fork, height * 0.045f});
    const int arms = 5;
    for (int i = 0; i < arms; ++i) {
        // The arms fan from -0.15 pi to -0.85 pi, and the third points straight up at -0.5 pi,
        // since v grows downward. The division by arms - 1 needs at least two arms.
        const float a =
            -3.14159f * (0.15f + 0.7f * static_cast<float>(i) / (arms - 1)) + rng.range(-0.15f, 0.15f);
        const float len = height * rng.range(0.3f, 0.45f);
        const float ex = u + std::cos(a) * len;
        const float ey = fork + std::sin(a) * len * 0.8f;
        out.push_back({u, fork, ex, ey, height * 0.022f});
        // The outer piece starts where the arm ends and turns 0.4 radians the same way on every
        // arm, so right-hand arms steepen while the outermost left one flattens.
        out.push_back({ex, ey, ex + std::cos(a - 0.4f) * len * 0.5f, ey + std::sin(a - 0.4f) * len * 0.4f,
                       height * 0.01f});
    }
    return out;
}

}  // namespace

Scene paintAutumn(StyleContext& ctx) {
    const Palette& pal = ctx.palette;
    const Params& p = ctx.params;
    Scene scene;
    scene.reference = Image(ctx.size, ctx.size);
    Image& img = scene.reference;
    // One and a half pixels in picture units, so edges look equally soft at any image size.
    const float soft = 1.5f / static_cast<float>(img.width());
    const float horizon = p.number("horizon", 0.6f);
    const std::pair<float, float> sunPoint = p.point("sun", {0.8f, 0.2f});
    const float sunU = sunPoint.first;
    const float sunV = sunPoint.second;
    SkySpec sky;
    sky.horizon = horizon;
    sky.sunU = sunU;
    sky.sunV = sunV;
    sky.glow = p.number("glow", 0.5f);
    sky.clouds = p.number("clouds", 0.4f);
    sky.seed = ctx.seed();
    paintSky(img, pal, sky);
    // Distant wood: a row of small round trees in autumn tones.
    for (int i = 0; i < 14; ++i) {
        // Trees stand 1/13, about 0.077, apart and stray by at most 0.03, so neighbours never swap
        // places.
        const float u = static_cast<float>(i) / 13.0f + ctx.rng.range(-0.03f, 0.03f);
        const Rgb leaf = mix(pal.accents[static_cast<std::size_t>(ctx.rng.below(2))], pal.far, 0.55f);
        paintRoundTree(img, u, horizon + 0.01f, ctx.rng.range(0.025f, 0.045f), leaf, pal.skyLow, pal.far,
                       ctx.seed());
    }
    // The meadow, with leaves scattered over it.
    const std::uint32_t groundSeed = ctx.seed();
    // The meadow overwrites its pixels, so any part of the wood below the horizon disappears
    // behind it. The slope t divides by 1 - horizon, so the horizon parameter has to stay below 1.
    shadeRect(img, 0.0f, horizon, 1.0f, 1.0f, [&](float u, float v, Rgb& c) {
        const float t = (v - horizon) / (1.0f - horizon);
        Rgb grass = mix(mix(pal.mid, pal.far, 0.5f), mix(pal.near, pal.mid, 0.3f), t);
        grass = grass * (0.9f + 0.2f * fbm(u * 10.0f, v * 25.0f, 3, groundSeed));
        // The divisor grows from 0.3 at the horizon to 1.3 at the bottom edge, which squeezes far
        // leaves flat and lets near ones open up.
        const float leaves = fbm(u * 50.0f, v * 70.0f / (0.3f + t), 2, groundSeed + 1u);
        // Slow noise picks the colour, so leaves lie in patches of one tone. A noise value of 0.5
        // gives 4.5, cut to 4, and 4 % 3 picks accent 1.
        const int kind = static_cast<int>(fbm(u * 7.0f, v * 7.0f, 2, groundSeed + 2u) * 9.0f) % 3;
        grass = mix(grass, pal.accents[static_cast<std::size_t>(kind)],
                    smoothstep(0.62f, 0.7f, leaves) * (0.3f + 0.7f * t));
        c = grass;
    });
    // A fence receding on the far side.
    const bool fence = p.flag("fence", true);
    if (fence) {
        shadeRect(img, 0.0f, horizon - 0.05f, 1.0f, horizon + 0.12f, [&](float u, float v, Rgb& c) {
            const float t = u;  // nearer on the right
            // Despite its name this is the foot of the posts. The rail itself runs at 0.7 of the
            // fence height above it.
            const float railV = horizon + 0.02f + 0.06f * t;
            const float height = 0.02f + 0.04f * t;
            const float rail = std::fabs(v - (railV - height * 0.7f)) - 0.002f - 0.002f * t;
            const float postSpacing = 0.05f + 0.04f * t;
            const float post =
                std::fabs(std::fmod(u, postSpacing) - postSpacing * 0.5f) - 0.002f - 0.002f * t;
            // The two max calls trim the endless post stripe to the span from foot to top, and the
            // min in the blend joins posts and rail into one shape.
            const float postD = std::max(post, std::max(v - railV, railV - height - v));
            blend(c, mix(pal.near, pal.shadow, 0.3f), coverageOf(std::min(rail, postD), soft));
        });
    }
    // The great tree.
    const std::pair<float, float> treeAt = p.point("tree", {0.38f, 0.9f});
    const float treeU = treeAt.first;  // plain variables: clang 14 cannot capture bindings
    const float treeV = treeAt.second;
    const float height = p.number("treeSize", 0.62f);
    // Branches draw from a generator of their own, so changes in branchesOf do not shift the later
    // draws from ctx.rng.
    Rng branchRng = ctx.rng.fork(5);
    const std::vector<Branch> branches = branchesOf(treeU, treeV, height, branchRng);
    const Rgb bark = mix(hex("#5a3a24"), pal.shadow, 0.35f);
    for (const Branch& b : branches) {
        // Arms run up and to either side, so min and max put the corners in order. The margin of
        // two widths leaves room for the limb's thickness and soft edge.
        shadeRect(img, std::min(b.x0, b.x1) - b.width * 2, std::min(b.y0, b.y1) - b.width * 2,
                  std::max(b.x0, b.x1) + b.width * 2, std::max(b.y0, b.y1) + b.width * 2,
                  [&](float x, float y, Rgb& c) {
                      const float d = capsuleDistance(x, y, b.x0, b.y0, b.x1, b.y1, b.width);
                      // The tone changes around the limb's starting x. That rounds the trunk,
                      // while arms to the left come out light and arms to the right dark.
                      blend(c, mix(bark * 1.3f, bark, smoothstep(b.x0 - b.width, b.x0 + b.width, x)),
                            coverageOf(d, soft));
                  });
    }
    // The crown: a lumpy mass in shadow, then many small clumps of leaves over it, lit on the
    // side toward the sun, with sky showing through the gaps.
    const float crownV = treeV - height * 0.72f;
    const float crownR = height * 0.52f;
    const float toSun = sunU > treeU ? 1.0f : -1.0f;
    const std::uint32_t crownSeed = ctx.seed();
    // Gives 1 inside the crown and 0 outside. The edge lies at 0.75 of the stretched radius where
    // the noise is 0.5, moves out to 0.91 at 0.7 and in to 0.59 at 0.3, which makes the lumps and
    // gaps.
    auto crownCover = [&](float x, float y) {
        const float dx = (x - treeU) / (crownR * 1.3f);
        const float dy = (y - crownV) / (crownR * 0.8f);
        const float lumps = fbm(x * 14.0f, y * 14.0f, 4, crownSeed);
        return smoothstep(0.05f, -0.05f, std::sqrt(dx * dx + dy * dy) - 0.75f - (lumps - 0.5f) * 0.8f);
    };
    const Rgb deep = mix(mix(pal.accents[0], pal.accents[2], 0.4f), pal.shadow, 0.45f);
    shadeRect(img, treeU - crownR * 1.4f, crownV - crownR, treeU + crownR * 1.4f, crownV + crownR * 0.8f,
              [&](float x, float y, Rgb& c) { blend(c, deep, crownCover(x, y)); });
    // The fraction is dropped, and zero or less leaves the dark mass without clumps.
    const int clumps = static_cast<int>(p.number("clumps", 80.0f));
    for (int k = 0; k < clumps; ++k) {
        const float a = ctx.rng.range(0.0f, 6.2832f);
        // The square root spreads clumps evenly over the area; a plain uniform radius would crowd
        // them at the centre.
        const float d = std::sqrt(ctx.rng.uniform());
        const float cu = treeU + std::cos(a) * d * crownR * 1.0f;
        const float cv = crownV + std::sin(a) * d * crownR * 0.62f;
        const float r = crownR * ctx.rng.range(0.09f, 0.17f);
        const Rgb base = mix(pal.accents[0], pal.accents[1], ctx.rng.uniform());
        // Clumps high up and toward the sun are in the light.
        const float lit = std::clamp(
            0.45f + 0.4f * toSun * (cu - treeU) / crownR - 0.5f * (cv - crownV) / crownR, 0.0f, 1.0f);
        const std::uint32_t clumpSeed = ctx.seed();
        shadeRect(
            img, cu - r * 1.4f, cv - r * 1.4f, cu + r * 1.4f, cv + r * 1.4f, [&](float x, float y, Rgb& c) {
                const float lump = fbm(x / r * 1.2f, y / r * 1.2f, 3, clumpSeed) - 0.5f;
                const float dist = std::hypot(x - cu, (y - cv) * 1.2f) - r * (1.0f + lump * 0.7f);
                // Multiplying by the crown mask keeps clumps from filling the gaps where the sky
                // shows through.
                const float cover = coverageOf(dist, soft * 2.0f) * crownCover(x, y);
                if (cover <= 0.0f) return;
                const float side =
                    std::clamp(0.5f + toSun * (x - cu) / r * 0.5f - (y - cv) / r * 0.5f, 0.0f, 1.0f);
                // The clump's own shaded side still gets half of lit, so a clump at 0.85 runs from
                // about 0.43 to 0.85 across its face.
                const Rgb leaf = mix(base * 0.6f, mix(base, pal.glow, 0.3f), lit * (0.5f + 0.5f * side));
                blend(c, leaf, cover);
            });
    }
    scene.flow.fill([&](float u, float v) {
        const float dx = u - treeU;
        const float dy = v - crownV;
        // atan2 gives the direction away from the centre. Adding 1.2 radians, a little under a
        // quarter turn, bends it round the crown.
        if (std::hypot(dx * 0.8f, dy) < crownR) return std::atan2(dy, dx) + 1.2f;  // curling round the crown
        return v < horizon ? 0.05f : 0.2f;
    });
    scene.flow.wobble(0.3f, 5.0f, ctx.seed());
    scene.edgeAlign = 0.6f;
    return scene;
}

}  // namespace paintings
