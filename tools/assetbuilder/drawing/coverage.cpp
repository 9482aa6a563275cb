/*
 * Rasterises flattened contours into per-pixel coverage and provides the mask operations that
 * combine the results. A stroke is first turned into capsule polygons and then takes the same
 * route as a fill: edgesOf makes directed edges, fillCoverage walks the rows with a list of active
 * edges, and addSpan adds the inside stretches of a sub-row to two row buffers. Those buffers are
 * reused between rows, so they must be cleared before the sub-rows and summed after them. The mask
 * operations pair values by index, so pixels only match when both masks have the same width.
 */
#include "assetbuilder/drawing/coverage.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace assets::draw {

namespace {

// A power of two, so the weight 1/16 is exact in float and 16 full sub-rows add up to exactly 1.
constexpr int kSubRows = 16;

struct Edge {
    double x0, y0, x1, y1;  // y0 < y1
    int winding;            // +1 for an edge drawn downwards, -1 upwards
};

struct Crossing {
    double x;
    int winding;
};

std::vector<Edge> edgesOf(const std::vector<Polyline>& contours) {
    std::vector<Edge> edges;
    for (const Polyline& c : contours) {
        const std::size_t n = c.points.size();
        if (n < 2) {
            continue;
        }
        for (std::size_t i = 0; i < n; ++i) {
            // Every contour is filled as closed.
            const Vec2 a = c.points[i], b = c.points[(i + 1) % n];
            // Horizontal edges cross no sub-row centre line, and dropping them keeps y1 - y0 above
            // zero for the division in fillCoverage.
            if (a.y == b.y) {
                continue;
            }
            if (a.y < b.y) {
                edges.push_back({a.x, a.y, b.x, b.y, 1});
            } else {
                edges.push_back({b.x, b.y, a.x, a.y, -1});
            }
        }
    }
    return edges;
}

// Adds `weight` times the covered share of each pixel of [xa, xb) to a row.
void addSpan(std::vector<float>& row, std::vector<float>& runs, double xa, double xb, float weight) {
    // With xa = 1.25 and xb = 4.5, row[1] gets 0.75 and row[4] gets 0.5 of the weight, while runs
    // gets +1 at 2 and -1 at 4, which fills pixels 2 and 3.
    const double w = static_cast<double>(row.size());
    xa = std::clamp(xa, 0.0, w);
    xb = std::clamp(xb, 0.0, w);
    if (xb <= xa) {
        return;
    }
    const int ia = static_cast<int>(xa), ib = static_cast<int>(xb);
    if (ia == ib) {
        row[ia] += static_cast<float>((xb - xa) * weight);
        return;
    }
    row[ia] += static_cast<float>((ia + 1 - xa) * weight);
    // Whole pixels between the ends go into a difference array, summed once per row.
    runs[ia + 1] += weight;
    // ib can equal the row's width, which is why runs has one entry more than row. When the ends
    // lie in neighbouring pixels, this cancels the line above.
    runs[ib] -= weight;
    if (ib < static_cast<int>(row.size())) {
        row[ib] += static_cast<float>((xb - ib) * weight);
    }
}

}  // namespace

// The sizes are raised to at least 1 before values_ is sized from them, which relies on width_ and
// height_ being declared first.
Coverage::Coverage(int width, int height, float value)
    : width_(std::max(1, width)),
      height_(std::max(1, height)),
      values_(static_cast<std::size_t>(width_) * height_, value) {}

Coverage& Coverage::unite(const Coverage& other) {
    for (std::size_t i = 0; i < values_.size() && i < other.values_.size(); ++i) {
        values_[i] = std::max(values_[i], other.values_[i]);
    }
    return *this;
}

Coverage& Coverage::intersect(const Coverage& other) {
    for (std::size_t i = 0; i < values_.size() && i < other.values_.size(); ++i) {
        values_[i] *= other.values_[i];
    }
    return *this;
}

Coverage& Coverage::subtract(const Coverage& other) {
    for (std::size_t i = 0; i < values_.size() && i < other.values_.size(); ++i) {
        values_[i] *= 1.0f - other.values_[i];
    }
    return *this;
}

// Clamping keeps values in 0 to 1, so a factor above 1 saturates.
Coverage& Coverage::scale(float factor) {
    for (float& v : values_) {
        v = std::clamp(v * factor, 0.0f, 1.0f);
    }
    return *this;
}

Coverage Coverage::shifted(int dx, int dy) const {
    Coverage out(width_, height_);
    for (int y = 0; y < height_; ++y) {
        // Reads backwards from the target pixel: with dy = 2, row 5 takes row 3, so a positive
        // shift moves the content down and right.
        const int sy = y - dy;
        if (sy < 0 || sy >= height_) {
            continue;
        }
        for (int x = 0; x < width_; ++x) {
            const int sx = x - dx;
            if (sx >= 0 && sx < width_) {
                out.at(x, y) = at(sx, sy);
            }
        }
    }
    return out;
}

// The radius is a whole number of at least 1, so the real spread only approximates sigma: sigma 2
// gives radius 2, a box of 5 pixels.
Coverage Coverage::blurred(double sigma) const {
    if (sigma <= 0) {
        return *this;
    }
    // Three box passes of width w have the variance of a Gaussian with sigma^2 = (w^2 - 1) / 4.
    const int radius = std::max(1, static_cast<int>(std::lround((std::sqrt(4 * sigma * sigma + 1) - 1) / 2)));
    Coverage out = *this;
    std::vector<float> line;
    auto pass = [&](bool horizontal) {
        const int n = horizontal ? width_ : height_, lines = horizontal ? height_ : width_;
        line.resize(static_cast<std::size_t>(n));
        const float norm = 1.0f / static_cast<float>(2 * radius + 1);
        for (int l = 0; l < lines; ++l) {
            auto ref = [&](int i) -> float& { return horizontal ? out.at(i, l) : out.at(l, i); };
            // The pass writes its result in place, so it needs a copy of the old values for the
            // running sum to read.
            for (int i = 0; i < n; ++i) {
                line[i] = ref(i);
            }
            double sum = 0;
            // The window around pixel 0. Pixels beyond the border count as empty but the divisor
            // stays the full width, so shapes touching the border fade there.
            for (int i = -radius; i <= radius; ++i) {
                sum += (i >= 0 && i < n) ? line[i] : 0.0f;
            }
            for (int i = 0; i < n; ++i) {
                ref(i) = static_cast<float>(sum) * norm;
                // Slides the window on to pixel i + 1, which makes the cost independent of the
                // radius. With radius 2 and i = 5, pixel 8 enters and pixel 3 leaves.
                const int add = i + radius + 1, drop = i - radius;
                if (add < n) {
                    sum += line[add];
                }
                if (drop >= 0) {
                    sum -= line[drop];
                }
            }
        }
    };
    for (int k = 0; k < 3; ++k) {
        pass(true);
        pass(false);
    }
    return out;
}

Coverage& Coverage::contrast(float lo, float hi) {
    for (float& v : values_) {
        // lo and hi must differ, since their difference is the divisor. With lo 0.4 and hi 0.6, a
        // value of 0.45 gives t = 0.25 and a result of about 0.16.
        const float t = std::clamp((v - lo) / (hi - lo), 0.0f, 1.0f);
        v = t * t * (3 - 2 * t);
    }
    return *this;
}

Coverage fillCoverage(const std::vector<Polyline>& contours, int width, int height, FillRule rule) {
    Coverage out(width, height);
    const std::vector<Edge> all = edgesOf(contours);
    if (all.empty()) {
        return out;
    }
    // Edges by the first pixel row they reach, so each row looks only at the edges it crosses.
    std::vector<std::vector<int>> startingAt(static_cast<std::size_t>(out.height()));
    for (std::size_t i = 0; i < all.size(); ++i) {
        const Edge& e = all[i];
        if (e.y1 <= 0 || e.y0 >= out.height()) {
            continue;
        }
        // An edge that starts above the canvas goes into row 0, so it is active from the first
        // row.
        startingAt[static_cast<std::size_t>(std::max(0.0, std::floor(e.y0)))].push_back(static_cast<int>(i));
    }
    std::vector<int> active;
    std::vector<Crossing> crossings;
    std::vector<float> row(static_cast<std::size_t>(out.width())),
        runs(static_cast<std::size_t>(out.width()) + 1);
    const float weight = 1.0f / kSubRows;
    for (int y = 0; y < out.height(); ++y) {
        for (int i : startingAt[y]) {
            active.push_back(i);
        }
        // Runs after the new edges have joined. An edge ending exactly at the top of this row has
        // no sub-row left to cross.
        std::erase_if(active, [&](int i) { return all[i].y1 <= y; });
        if (active.empty()) {
            continue;
        }
        // Only the columns the row's edges reach can change.
        double lo = out.width(), hi = 0;
        for (int i : active) {
            lo = std::min({lo, all[i].x0, all[i].x1});
            hi = std::max({hi, all[i].x0, all[i].x1});
        }
        const int x0 = std::clamp(static_cast<int>(std::floor(lo)), 0, out.width());
        const int x1 = std::clamp(static_cast<int>(std::ceil(hi)) + 1, 0, out.width());
        // Happens when the active edges lie wholly beside the canvas. The row keeps the zeros it
        // was created with.
        if (x0 >= x1) {
            continue;
        }
        // Clears just the columns this row can touch. runs needs one more entry, because a span
        // may put its end mark at x1.
        std::fill(row.begin() + x0, row.begin() + x1, 0.0f);
        std::fill(runs.begin() + x0, runs.begin() + x1 + 1, 0.0f);
        for (int s = 0; s < kSubRows; ++s) {
            // Samples at the middle of each sub-row: row 3 is sampled from 3.03125 to 3.96875.
            const double sy = y + (s + 0.5) / kSubRows;
            crossings.clear();
            for (int i : active) {
                const Edge& e = all[i];
                // The range is half open, so a vertex shared by two edges going the same way
                // counts once. Counting it twice would upset the winding for the rest of the
                // sub-row.
                if (sy < e.y0 || sy >= e.y1) {
                    continue;
                }
                crossings.push_back({e.x0 + (e.x1 - e.x0) * (sy - e.y0) / (e.y1 - e.y0), e.winding});
            }
            std::sort(crossings.begin(), crossings.end(), [](const Crossing& a, const Crossing& b) {
                return a.x < b.x || (a.x == b.x && a.winding < b.winding);
            });
            int wind = 0;
            // The winding after crossing k holds up to crossing k + 1. Inside two overlapping
            // shapes that turn the same way it is 2, which NonZero fills and EvenOdd leaves empty.
            for (std::size_t k = 0; k + 1 < crossings.size(); ++k) {
                wind += crossings[k].winding;
                const bool inside = rule == FillRule::NonZero ? wind != 0 : (wind & 1) != 0;
                if (inside) {
                    addSpan(row, runs, crossings[k].x, crossings[k + 1].x, weight);
                }
            }
        }
        float run = 0;
        // The running sum of runs gives the whole-pixel part and row adds the partial ends. The
        // clamp takes off rounding excess.
        for (int x = x0; x < x1; ++x) {
            run += runs[x];
            out.at(x, y) = std::clamp(row[x] + run, 0.0f, 1.0f);
        }
    }
    return out;
}

Coverage strokeCoverage(const std::vector<Polyline>& contours, double lineWidth, int width, int height) {
    // Each segment becomes a capsule; all capsules turn the same way, so the non-zero fill of
    // them together is their union with round joins and caps.
    const double r = lineWidth / 2;
    if (r <= 0) {
        return Coverage(width, height);
    }
    std::vector<Polyline> capsules;
    auto capsule = [&](Vec2 a, Vec2 b) {
        Vec2 d = b - a;
        const double len = length(d);
        // A segment of no length gets an arbitrary direction, so its two half circles form a full
        // dot.
        d = len > 1e-9 ? d * (1 / len) : Vec2{1, 0};
        const double base = std::atan2(d.y, d.x);
        // Enough steps that each chord strays at most 0.05 pixels from the round cap.
        const double step = 2 * std::acos(std::max(0.0, 1 - 0.05 / r));
        const int arcSteps =
            std::clamp(static_cast<int>(std::ceil(std::numbers::pi / std::max(step, 1e-3))), 4, 128);
        Polyline p;
        // Half a turn around b, then the other half around a. Both loops include their end points,
        // so the joins between the arcs are the straight sides of the stroke.
        for (int i = 0; i <= arcSteps; ++i) {
            p.points.push_back(b + polar(base - std::numbers::pi / 2 + std::numbers::pi * i / arcSteps, r));
        }
        for (int i = 0; i <= arcSteps; ++i) {
            p.points.push_back(a + polar(base + std::numbers::pi / 2 + std::numbers::pi * i / arcSteps, r));
        }
        capsules.push_back(std::move(p));
    };
    for (const Polyline& c : contours) {
        const std::size_t n = c.points.size();
        if (n == 0) {
            continue;
        }
        if (n == 1) {
            capsule(c.points[0], c.points[0]);
        }
        // A closed contour also joins its last point to the first: four points make four capsules
        // when closed and three when open.
        const std::size_t segments = c.closed ? n : n - 1;
        for (std::size_t i = 0; i < segments; ++i) {
            capsule(c.points[i], c.points[(i + 1) % n]);
        }
    }
    return fillCoverage(capsules, width, height, FillRule::NonZero);
}

}  // namespace assets::draw
