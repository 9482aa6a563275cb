/*
 * Draws paths into a float RGBA buffer and turns the result into an 8-bit image or PNG. Fills,
 * strokes and shadows become a coverage mask in device pixels, which paint blends over the buffer
 * under the current clip; erase scales the buffer directly. Colours are stored premultiplied by
 * alpha, so reading a pixel or exporting divides by alpha again. Export also spreads colour into
 * nearby transparent pixels.
 */
#include "assetbuilder/drawing/canvas.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace assets::draw {

// Sizes below 1 are raised to 1, so Canvas(0, -5) is one pixel with 4 floats. The buffer is sized
// from the clamped members, which therefore have to be initialised before it. Zeros mean
// transparent black.
Canvas::Canvas(int width, int height)
    : width_(std::max(1, width)),
      height_(std::max(1, height)),
      pixels_(static_cast<std::size_t>(width_) * height_ * 4, 0.0f) {}

Coverage Canvas::coverageOf(const Path& path, FillRule rule) const {
    return fillCoverage(path.flatten(transform_), width_, height_, rule);
}

Coverage Canvas::strokeCoverageOf(const Path& path, double lineWidth) const {
    // The path is already in device space after flatten, so the width must be scaled to match: a
    // width of 2 under a length scale of 3 is stroked 6 pixels wide.
    return strokeCoverage(path.flatten(transform_), lineWidth * transform_.lengthScale(), width_, height_);
}

void Canvas::fill(const Path& path, const Paint& p, FillRule rule) {
    paint(coverageOf(path, rule), p);
}

void Canvas::stroke(const Path& path, double lineWidth, const Paint& p) {
    paint(strokeCoverageOf(path, lineWidth), p);
}

void Canvas::paint(const Coverage& coverage, const Paint& p) {
    // The paint is moved into device space as well, so gradients stay attached to the shape and
    // can be sampled by pixel position.
    const Paint device = p.transformed(transform_);
    const Rgba solid = device.at({0, 0});
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) {
            float c = coverage.at(x, y);
            if (clip_) {
                // Coverage and clip multiply, so soft edges of both combine: 0.5 under a clip of
                // 0.5 leaves 0.25.
                c *= clip_->at(x, y);
            }
            if (c <= 0) {
                continue;
            }
            // Varying paints are sampled at the pixel centre; a solid one reuses the colour
            // fetched once before the loops.
            const Rgba s = device.isSolid() ? solid : device.at({x + 0.5, y + 0.5});
            const float a = s.a * c;
            if (a <= 0) {
                continue;
            }
            float* d = &pixels_[(static_cast<std::size_t>(y) * width_ + x) * 4];
            // Source-over blending: the straight source colour is multiplied by its effective
            // alpha, while the stored colour already is. Opaque black at coverage 0.5 over opaque
            // white gives 0.5 per colour channel and alpha 0.5 + 1 * 0.5 = 1.
            d[0] = s.r * a + d[0] * (1 - a);
            d[1] = s.g * a + d[1] * (1 - a);
            d[2] = s.b * a + d[2] * (1 - a);
            d[3] = a + d[3] * (1 - a);
        }
    }
}

void Canvas::shadow(const Path& path, Vec2 offset, double blur, Rgba color) {
    const double scale = transform_.lengthScale();
    // The offset is applied before the canvas transform, so it scales and rotates with the
    // drawing; the blur is scaled by hand because it works on the finished mask.
    const Path moved = path.transformed(Affine::translate(offset.x, offset.y));
    paint(coverageOf(moved).blurred(blur * scale), color);
}

// Takes a mask in device pixels and ignores the clip. All four channels shrink by the same factor,
// which keeps them premultiplied and leaves the visible colour of what remains unchanged.
void Canvas::erase(const Coverage& coverage) {
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) {
            const float keep = 1.0f - coverage.at(x, y);
            float* d = &pixels_[(static_cast<std::size_t>(y) * width_ + x) * 4];
            for (int k = 0; k < 4; ++k) {
                d[k] *= keep;
            }
        }
    }
}

// Returns straight colour. The coordinates must lie inside the canvas, as they are not checked;
// zero alpha returns early to avoid dividing by it.
Rgba Canvas::pixel(int x, int y) const {
    const float* d = &pixels_[(static_cast<std::size_t>(y) * width_ + x) * 4];
    if (d[3] <= 0) {
        return {};
    }
    return {d[0] / d[3], d[1] / d[3], d[2] / d[3], d[3]};
}

// Copies pixels only; the new canvas does not take over the transform or clip. At width 4, column
// 0 is read from column 3.
Canvas Canvas::mirroredHorizontally() const {
    Canvas out(width_, height_);
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) {
            const std::size_t from = (static_cast<std::size_t>(y) * width_ + (width_ - 1 - x)) * 4;
            const std::size_t to = (static_cast<std::size_t>(y) * width_ + x) * 4;
            std::copy_n(&pixels_[from], 4, &out.pixels_[to]);
        }
    }
    return out;
}

engine::png::Image8 Canvas::toImage8() const {
    engine::png::Image8 img;
    img.width = width_;
    img.height = height_;
    img.rgba.resize(static_cast<std::size_t>(width_) * height_ * 4);
    // Values are clamped to 0..1 first, so adding a half and truncating rounds to nearest (and is
    // much cheaper than lround on every channel).
    auto byte = [](float v) {
        const float scaled = std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f;
        return static_cast<std::uint8_t>(scaled);  // NOLINT(bugprone-incorrect-roundings)
    };
    const std::size_t count = static_cast<std::size_t>(width_) * height_;
    for (std::size_t i = 0; i < count; ++i) {
        const float* d = &pixels_[i * 4];
        if (d[3] <= 0) {
            continue;  // already transparent black
        }
        // Divides the premultiplied colour back out: red 0.25 at alpha 0.5 becomes 0.5, stored as
        // 128.
        const float un = 1.0f / d[3];
        img.rgba[i * 4 + 0] = byte(d[0] * un);
        img.rgba[i * 4 + 1] = byte(d[1] * un);
        img.rgba[i * 4 + 2] = byte(d[2] * un);
        img.rgba[i * 4 + 3] = byte(d[3]);
    }
    // Bleed colour a few pixels outwards into the transparent surround, one ring per pass; each
    // pass only visits the ring next to what is filled.
    const int w = width_, h = height_;
    std::vector<std::uint8_t> filled(count);
    for (std::size_t i = 0; i < count; ++i) {
        // Tests the rounded byte, so a pixel whose faint alpha rounds to 0 counts as unfilled and
        // may take a neighbour's colour.
        filled[i] = img.rgba[i * 4 + 3] > 0;
    }
    // Calls f with the index of each of the up to 8 surrounding pixels, leaving out the centre and
    // positions beyond the edges.
    auto forNeighbours = [&](int i, auto&& f) {
        const int x = i % w, y = i / w;
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                const int nx = x + dx, ny = y + dy;
                if ((dx || dy) && nx >= 0 && ny >= 0 && nx < w && ny < h) {
                    f(ny * w + nx);
                }
            }
        }
    };
    std::vector<int> ring;
    // Marks pixels already put in a ring, since one pixel is usually reached from several
    // neighbours and must be listed once.
    std::vector<std::uint8_t> queued(count);
    for (int i = 0; i < w * h; ++i) {
        if (!filled[i]) {
            continue;
        }
        forNeighbours(i, [&](int j) {
            if (!filled[j] && !queued[j]) {
                queued[j] = 1, ring.push_back(j);
            }
        });
    }
    // Reaches at most 4 pixels outwards and stops early once no unfilled neighbour is left. Alpha
    // stays 0 throughout, so the spread colour is invisible by itself but keeps black out of the
    // edges when the image is filtered.
    for (int pass = 0; pass < 4 && !ring.empty(); ++pass) {
        // Ascending order keeps the result independent of how the ring was found.
        std::sort(ring.begin(), ring.end());
        for (int i : ring) {
            int sum[3] = {0, 0, 0}, n = 0;
            forNeighbours(i, [&](int j) {
                if (!filled[j]) {
                    return;
                }
                for (int k = 0; k < 3; ++k) {
                    sum[k] += img.rgba[static_cast<std::size_t>(j) * 4 + k];
                }
                ++n;
            });
            for (int k = 0; k < 3; ++k) {
                // Rounded average of the filled neighbours: a sum of 10 over 4 gives (10 + 2) / 4
                // = 3. n is at least 1, because a pixel enters a ring through a filled neighbour.
                img.rgba[static_cast<std::size_t>(i) * 4 + k] =
                    static_cast<std::uint8_t>((sum[k] + n / 2) / n);
            }
        }
        // Marked after the whole ring is coloured, so pixels of one pass do not feed each other
        // and the result does not depend on the visiting order.
        for (int i : ring) {
            filled[i] = 1;
        }
        std::vector<int> next;
        for (int i : ring) {
            forNeighbours(i, [&](int j) {
                if (!filled[j] && !queued[j]) {
                    queued[j] = 1, next.push_back(j);
                }
            });
        }
        ring.swap(next);
    }
    return img;
}

std::vector<std::uint8_t> Canvas::encodePng() const {
    std::string error;
    std::vector<std::uint8_t> bytes = engine::png::encode(toImage8(), error);
    // An empty result signals failure and is turned into an exception, so callers always receive
    // actual bytes.
    if (bytes.empty()) {
        throw std::runtime_error("PNG encoding failed: " + error);
    }
    return bytes;
}

}  // namespace assets::draw
