#include "assetbuilder/shapes/initial_mask.h"

#include "assetbuilder/drawing/random.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace assets::shapes {

namespace {

// A smooth wandering width along one side: a few sines of random phase, in -1 to 1.
class Deckle final {
public:
    Deckle(draw::Random& rng, int size) : size_(size) {
        for (Wave& w : waves_) {
            w.cycles = rng.range(2.0, 9.0);
            w.phase = rng.range(0, 2 * std::numbers::pi);
        }
    }
    double at(double pos) const {
        double v = 0;
        for (const Wave& w : waves_) {
            v += std::sin(w.cycles * 2 * std::numbers::pi * pos / size_ + w.phase);
        }
        return v / static_cast<double>(waves_.size());
    }

private:
    struct Wave {
        double cycles = 1;
        double phase = 0;
    };
    std::array<Wave, 3> waves_{};
    int size_;
};

}  // namespace

engine::png::Image8 initialMaskImage(const InitialMaskRecipe& recipe) {
    const int n = recipe.size;
    draw::Random rng(recipe.seed);
    // Left, right, top and bottom sides each wander on their own.
    std::array<Deckle, 4> sides = {Deckle(rng, n), Deckle(rng, n), Deckle(rng, n), Deckle(rng, n)};
    // The frame is never thinner than one pixel, so the outermost ring is always opaque.
    auto width = [&](int side, int pos) {
        return std::max(1.0, recipe.border + recipe.deckle * sides[side].at(pos + 0.5));
    };
    engine::png::Image8 img;
    img.width = n;
    img.height = n;
    img.rgba.assign(static_cast<std::size_t>(n) * n * 4, 255);
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            const bool frame = x + 0.5 < width(0, y) || n - x - 0.5 < width(1, y) || y + 0.5 < width(2, x) ||
                               n - y - 0.5 < width(3, x);
            img.rgba[(static_cast<std::size_t>(y) * n + x) * 4 + 3] = frame ? 255 : 0;
        }
    }
    return img;
}

}  // namespace assets::shapes
