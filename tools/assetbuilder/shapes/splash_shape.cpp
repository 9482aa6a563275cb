#include "assetbuilder/shapes/splash_shape.h"

#include "assetbuilder/drawing/random.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace assets::shapes {

namespace {

using draw::Path;
using draw::Vec2;

constexpr double kTau = 2 * std::numbers::pi;

// A tongue from the blob outwards: a tapering band with a round bulb at its end. The band's
// corners run base-right, tip-right, tip-left, base-left, the turn of the circles.
void addTongue(Path& path, Vec2 centre, double angle, double from, double to, double baseWidth,
               double tipWidth, double bulb) {
    const Vec2 d = draw::polar(angle), n = {-d.y, d.x};
    const Vec2 base = centre + d * from, tip = centre + d * to;
    const Vec2 mid = centre + d * (from + (to - from) * 0.55);
    const double midWidth = tipWidth + (baseWidth - tipWidth) * 0.3;
    path.moveTo(base - n * (baseWidth / 2))
        .quadTo(mid - n * (midWidth / 2), tip - n * (tipWidth / 2))
        .lineTo(tip + n * (tipWidth / 2))
        .quadTo(mid + n * (midWidth / 2), base + n * (baseWidth / 2))
        .close();
    if (bulb > 0) {
        path.circle(tip, bulb);
    }
}

}  // namespace

Path splashOutline(const SplashRecipe& recipe, double box, double margin) {
    draw::Random rng(recipe.seed * 0x9e3779b97f4a7c15ull + 17);
    const Vec2 c = {128, 128};
    const double R = recipe.bodyRadius;
    const double stretchAngle = rng.range(0, std::numbers::pi);

    // Body: a circle whose radius wanders with a few low harmonics, stretched along one axis.
    double amp[5], phase[5];
    for (int k = 0; k < 5; ++k) {
        amp[k] = recipe.roughness * rng.range(0.5, 1.0) / (1 + 0.6 * k);
        phase[k] = rng.range(0, kTau);
    }
    const auto stretch = draw::Affine::rotate(stretchAngle, c) * draw::Affine::translate(c.x, c.y) *
                         draw::Affine::scale(std::sqrt(recipe.stretch), 1 / std::sqrt(recipe.stretch)) *
                         draw::Affine::translate(-c.x, -c.y) * draw::Affine::rotate(-stretchAngle, c);
    auto bodyRadiusAt = [&](double a) {
        double r = 1;
        for (int k = 0; k < 5; ++k) {
            r += amp[k] * std::cos((k + 2) * a + phase[k]);
        }
        return R * r;
    };
    std::vector<Vec2> rim;
    constexpr int kRimPoints = 48;
    for (int i = 0; i < kRimPoints; ++i) {
        const double a = kTau * i / kRimPoints;
        rim.push_back(stretch.apply(c + draw::polar(a, bodyRadiusAt(a))));
    }
    Path path;
    path.smoothClosed(rim);

    // How far the stretched rim reaches in a direction, for placing things on its edge.
    auto rimReach = [&](double a) { return length(stretch.apply(c + draw::polar(a, bodyRadiusAt(a))) - c); };

    // Bulges on the rim, so the blob reads as thrown paint rather than a disc.
    const int bulges = 3 + static_cast<int>(rng.unit() * 3);
    for (int i = 0; i < bulges; ++i) {
        const double a = rng.range(0, kTau);
        const double r = R * rng.range(0.28, 0.42);
        path.circle(c + draw::polar(a, rimReach(a) - r * 0.55), r);
    }

    // Tongues, spread around the blob with jitter.
    const double offset = rng.range(0, kTau);
    std::vector<double> tongueAngles;
    for (int i = 0; i < recipe.fingers; ++i) {
        const double spacing = kTau / recipe.fingers;
        const double a = offset + spacing * i + rng.range(-0.3, 0.3) * spacing;
        tongueAngles.push_back(a);
        const double edge = rimReach(a);
        const double len = edge * rng.range(1.12, 1.38);
        const double base = R * rng.range(0.30, 0.42);
        const double tip = R * rng.range(0.09, 0.13);
        addTongue(path, c, a, edge * 0.6, len, base, tip, tip * rng.range(1.0, 1.4));
    }

    // Short trails, between the tongues, each with a drop at the end.
    for (int i = 0; i < recipe.streaks; ++i) {
        const double a = offset + kTau * (i + 0.5) / std::max(1, recipe.streaks) + rng.range(-0.25, 0.25);
        const double edge = rimReach(a);
        const double len = edge * rng.range(1.25, 1.4);
        const double w = R * rng.range(0.09, 0.12);
        addTongue(path, c, a, edge * 0.85, len, w, w * 0.4, 0);
        path.circle(c + draw::polar(a, len + w * 1.4), w * rng.range(0.55, 0.7));
    }

    // Loose drops: mostly just beyond the rim, a few farther out.
    for (int i = 0; i < recipe.droplets; ++i) {
        const double a = rng.range(0, kTau);
        const double edge = rimReach(a);
        const double dist = edge * (i % 3 == 0 ? rng.range(1.35, 1.6) : rng.range(1.1, 1.3));
        const double r = R * (i % 3 == 0 ? rng.range(0.06, 0.08) : rng.range(0.07, 0.12));
        path.circle(c + draw::polar(a, dist), r);
    }

    // Keep everything inside the box: measure the reach and scale about the centre if needed.
    double reach = 0;
    for (const draw::Polyline& line : path.flatten(draw::Affine{}, 0.5)) {
        for (const Vec2& p : line.points) {
            reach = std::max(reach, std::max(std::abs(p.x - c.x), std::abs(p.y - c.y)));
        }
    }
    const double limit = 128 - margin;
    const double fit = reach > limit ? limit / reach : 1.0;
    const double unit = box / 256;
    return path.transformed(draw::Affine::scale(unit) * draw::Affine::translate(c.x, c.y) *
                            draw::Affine::scale(fit) * draw::Affine::translate(-c.x, -c.y));
}

draw::Coverage splashCoverage(const SplashRecipe& recipe, const SplashSet& set) {
    const double box = set.size;
    const draw::Path outline = splashOutline(recipe, box, set.margin);
    draw::Coverage cov = draw::fillCoverage(outline.flatten(draw::Affine{}, 0.05), set.size, set.size);
    if (set.edgeSoftness > 0) {
        cov = cov.blurred(set.edgeSoftness * box / 256);
    }
    return cov;
}

engine::png::Image8 splashImage(const SplashRecipe& recipe, const SplashSet& set) {
    return whiteWithAlpha(splashCoverage(recipe, set));
}

engine::png::Image8 whiteWithAlpha(const draw::Coverage& coverage) {
    engine::png::Image8 img;
    img.width = coverage.width();
    img.height = coverage.height();
    img.rgba.assign(static_cast<std::size_t>(img.width) * img.height * 4, 255);
    for (std::size_t i = 0; i < coverage.values().size(); ++i) {
        img.rgba[i * 4 + 3] =
            static_cast<std::uint8_t>(std::lround(std::clamp(coverage.values()[i], 0.0f, 1.0f) * 255.0f));
    }
    return img;
}

}  // namespace assets::shapes
