// A float RGB picture, rows from the top (as PNG stores them), and the conversions the painting
// builder needs: blurring for the painter's reference, 8-bit output and box-filtered copies.
#pragma once

#include "assetbuilder/paintings/rgb.h"

#include "engine/render/png_codec.h"

#include <vector>

namespace paintings {

class Image final {
public:
    Image() = default;
    Image(int width, int height, Rgb fill = {});

    int width() const { return width_; }
    int height() const { return height_; }
    bool empty() const { return width_ == 0; }

    Rgb at(int x, int y) const {
        const float* p = &data_[index(x, y)];
        return {p[0], p[1], p[2]};
    }
    void set(int x, int y, Rgb c) {
        float* p = &data_[index(x, y)];
        p[0] = c.r;
        p[1] = c.g;
        p[2] = c.b;
    }
    // Bilinear sample at unit coordinates (0..1 across, 0..1 down), clamped at the borders.
    Rgb sample(float u, float v) const;

    float* row(int y) { return &data_[index(0, y)]; }
    const float* row(int y) const { return &data_[index(0, y)]; }

private:
    std::size_t index(int x, int y) const { return (static_cast<std::size_t>(y) * width_ + x) * 3; }

    int width_ = 0;
    int height_ = 0;
    std::vector<float> data_;
};

// Approximately Gaussian blur of the given radius in pixels (three box passes each way).
Image blurred(const Image& source, float radius);

// Opaque 8-bit RGBA, each channel rounded from the clamped float.
engine::png::Image8 toImage8(const Image& image);

// Rounds every colour channel to one of `levels` evenly spaced values (0 and 255 included).
// Paint texture hides the steps, and PNG stores the picture in far fewer bytes.
void posterize(engine::png::Image8& image, int levels);

// Each output pixel is the rounded mean of a factor x factor block of the source; the source's
// sides must be multiples of factor.
engine::png::Image8 boxDownsample(const engine::png::Image8& source, int factor);

}  // namespace paintings
