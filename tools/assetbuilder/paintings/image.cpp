/*
 * Samples and blurs float pictures, and turns them into 8-bit ones that can be reduced in colours
 * and size. Both blur passes slide a window sum along the picture, adding the pixel that enters
 * and subtracting the one that leaves, so the cost per pixel does not grow with the radius. Reads
 * past an edge are clamped to the border pixel, in the blur as in sample(). The integer divisions
 * that pick colour levels and average blocks add half the divisor first, so that they round.
 */
#include "assetbuilder/paintings/image.h"

#include <cmath>

namespace paintings {

Image::Image(int width, int height, Rgb fill)
    : width_(width), height_(height), data_(static_cast<std::size_t>(width) * height * 3) {
    for (std::size_t i = 0; i < data_.size(); i += 3) {
        data_[i] = fill.r;
        data_[i + 1] = fill.g;
        data_[i + 2] = fill.b;
    }
}

Rgb Image::sample(float u, float v) const {
    // Pixel centres lie at (x + 0.5) / width_: in a picture 4 wide, u = 0.5 gives 1.5, halfway
    // between pixels 1 and 2. The picture must not be empty, or the clamp range would be inverted.
    const float x = std::clamp(u * static_cast<float>(width_) - 0.5f, 0.0f, static_cast<float>(width_ - 1));
    const float y = std::clamp(v * static_cast<float>(height_) - 0.5f, 0.0f, static_cast<float>(height_ - 1));
    const int x0 = static_cast<int>(x);
    const int y0 = static_cast<int>(y);
    const int x1 = std::min(x0 + 1, width_ - 1);
    const int y1 = std::min(y0 + 1, height_ - 1);
    const float tx = x - static_cast<float>(x0);
    const float ty = y - static_cast<float>(y0);
    return mix(mix(at(x0, y0), at(x1, y0), tx), mix(at(x0, y1), at(x1, y1), tx), ty);
}

namespace {

// One running-sum box pass over `count` RGB pixels spaced `stride` floats apart, into a packed
// line of `count` RGB pixels.
void boxLine(const float* in, float* out, int count, std::size_t stride, int radius) {
    const float norm = 1.0f / static_cast<float>(2 * radius + 1);
    for (int ch = 0; ch < 3; ++ch) {
        auto value = [&](int i) {
            return in[static_cast<std::size_t>(std::clamp(i, 0, count - 1)) * stride + ch];
        };
        // The window starts centred on pixel 0, with the border value repeated before it. For 3,
        // 6, 9 and radius 1 the sums are 12, 18 and 24, giving 4, 6 and 8.
        float sum = 0.0f;
        for (int i = -radius; i <= radius; ++i) sum += value(i);
        for (int i = 0; i < count; ++i) {
            out[static_cast<std::size_t>(i) * 3 + ch] = sum * norm;
            sum += value(i + radius + 1) - value(i - radius);
        }
    }
}

void boxPassHorizontal(Image& image, int radius) {
    const int w = image.width();
    // boxLine still subtracts pixels it has already passed, so it writes to a separate line that
    // is copied back afterwards.
    std::vector<float> line(static_cast<std::size_t>(w) * 3);
    for (int y = 0; y < image.height(); ++y) {
        float* r = image.row(y);
        boxLine(r, line.data(), w, 3, radius);
        std::copy(line.begin(), line.end(), r);
    }
}

// Vertical pass row by row with a running sum per column, so memory is read in order.
void boxPassVertical(Image& image, int radius) {
    const int h = image.height();
    const std::size_t rowFloats = static_cast<std::size_t>(image.width()) * 3;
    // Rows leaving the window have already been overwritten in the image, so the sums read from an
    // untouched copy.
    const Image source = image;
    auto sourceRow = [&](int y) { return source.row(std::clamp(y, 0, h - 1)); };
    std::vector<float> sum(rowFloats, 0.0f);
    for (int y = -radius; y <= radius; ++y) {
        const float* r = sourceRow(y);
        for (std::size_t i = 0; i < rowFloats; ++i) sum[i] += r[i];
    }
    const float norm = 1.0f / static_cast<float>(2 * radius + 1);
    for (int y = 0; y < h; ++y) {
        float* out = image.row(y);
        const float* add = sourceRow(y + radius + 1);
        const float* sub = sourceRow(y - radius);
        for (std::size_t i = 0; i < rowFloats; ++i) {
            out[i] = sum[i] * norm;
            sum[i] += add[i] - sub[i];
        }
    }
}

}  // namespace

Image blurred(const Image& source, float radius) {
    Image out = source;
    // Three boxes of half-width b combine to a sigma of sqrt(b * (b + 1)): radius 10 gives b = 6
    // and a sigma of about 6.5. A radius below about 0.86 rounds to 0 and returns the copy
    // unblurred.
    const int box = static_cast<int>(std::lround(radius * 0.58f));  // three passes ~ Gaussian sigma
    if (box < 1) return out;
    for (int pass = 0; pass < 3; ++pass) {
        boxPassHorizontal(out, box);
        boxPassVertical(out, box);
    }
    return out;
}

engine::png::Image8 toImage8(const Image& image) {
    engine::png::Image8 out;
    out.width = image.width();
    out.height = image.height();
    out.rgba.resize(static_cast<std::size_t>(out.width) * out.height * 4);
    std::uint8_t* dst = out.rgba.data();
    for (int y = 0; y < image.height(); ++y) {
        const float* src = image.row(y);
        for (int x = 0; x < image.width(); ++x, src += 3, dst += 4) {
            for (int ch = 0; ch < 3; ++ch) {
                // Clamped first, since a value beyond 255 would wrap in the cast to a byte.
                dst[ch] = static_cast<std::uint8_t>(std::lround(clamp01(src[ch]) * 255.0f));
            }
            dst[3] = 255;
        }
    }
    return out;
}

void posterize(engine::png::Image8& image, int levels) {
    std::uint8_t table[256];
    // levels must be at least 2, because steps is a divisor below.
    const int steps = levels - 1;
    for (int v = 0; v < 256; ++v) {
        // With 64 levels, 100 falls on level (6300 + 127) / 255 = 25, which maps back to (6375 +
        // 31) / 63 = 101.
        const int level = (v * steps + 127) / 255;
        table[v] = static_cast<std::uint8_t>((level * 255 + steps / 2) / steps);
    }
    for (std::size_t i = 0; i < image.rgba.size(); i += 4) {
        for (int ch = 0; ch < 3; ++ch) image.rgba[i + ch] = table[image.rgba[i + ch]];
    }
}

engine::png::Image8 boxDownsample(const engine::png::Image8& source, int factor) {
    engine::png::Image8 out;
    out.width = source.width / factor;
    out.height = source.height / factor;
    out.rgba.resize(static_cast<std::size_t>(out.width) * out.height * 4);
    const int area = factor * factor;
    for (int y = 0; y < out.height; ++y) {
        for (int x = 0; x < out.width; ++x) {
            int sum[4] = {0, 0, 0, 0};
            for (int sy = 0; sy < factor; ++sy) {
                const std::uint8_t* p =
                    &source.rgba[(static_cast<std::size_t>(y * factor + sy) * source.width + x * factor) * 4];
                for (int sx = 0; sx < factor; ++sx, p += 4) {
                    for (int ch = 0; ch < 4; ++ch) sum[ch] += p[ch];
                }
            }
            std::uint8_t* d = &out.rgba[(static_cast<std::size_t>(y) * out.width + x) * 4];
            // For a 2 x 2 block summing to 10, (10 + 2) / 4 gives 3, so a half rounds up.
            for (int ch = 0; ch < 4; ++ch) d[ch] = static_cast<std::uint8_t>((sum[ch] + area / 2) / area);
        }
    }
    return out;
}

}  // namespace paintings
