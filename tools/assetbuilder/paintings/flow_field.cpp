/*
 * Stores the line direction of each grid cell as the pair (cos 2a, sin 2a), so that a line and its
 * reverse are the same value and neighbours can be blended by plain interpolation. Setting,
 * wobbling and edge alignment rewrite the same two arrays in place, so their order matters:
 * setAngle overwrites earlier turns, and alignToEdges with a positive strength drops the stored
 * weights. Reading a point blends the nearest cells and halves the angle again.
 */
#include "assetbuilder/paintings/flow_field.h"

#include "assetbuilder/paintings/noise.h"

#include <algorithm>

namespace paintings {

FlowField::FlowField(int cells)
    : cells_(cells),
      c2_(static_cast<std::size_t>(cells) * cells, 1.0f),
      s2_(static_cast<std::size_t>(cells) * cells, 0.0f) {}

void FlowField::setAngle(int i, int j, float angle, float weight) {
    // The caller keeps i and j within 0..cells_ - 1. A larger weight makes a longer pair, which
    // pulls harder when at() blends neighbours.
    const std::size_t k = static_cast<std::size_t>(j) * cells_ + i;
    c2_[k] = std::cos(2.0f * angle) * weight;
    s2_[k] = std::sin(2.0f * angle) * weight;
}

void FlowField::wobble(float amount, float scale, std::uint32_t seed) {
    for (int j = 0; j < cells_; ++j) {
        for (int i = 0; i < cells_; ++i) {
            const float u = (static_cast<float>(i) + 0.5f) / static_cast<float>(cells_);
            const float v = (static_cast<float>(j) + 0.5f) / static_cast<float>(cells_);
            // The leading 2 is there because the stored angle is doubled: amount 0.3 and fbm 0.75
            // turn the pair by 0.3, the line by 0.15.
            const float turn = 2.0f * amount * (2.0f * fbm(u * scale, v * scale, 3, seed) - 1.0f);
            const std::size_t k = static_cast<std::size_t>(j) * cells_ + i;
            const float c = std::cos(turn);
            const float s = std::sin(turn);
            // Kept in a local because the next line still needs the old cosine.
            const float c2 = c2_[k] * c - s2_[k] * s;
            s2_[k] = c2_[k] * s + s2_[k] * c;
            c2_[k] = c2;
        }
    }
}

void FlowField::alignToEdges(const Image& reference, float strength) {
    if (strength <= 0.0f) return;
    // Edges are measured on a copy blurred to about one cell, so strokes follow shapes rather
    // than pixel noise.
    const float cellPixels = static_cast<float>(reference.width()) / static_cast<float>(cells_);
    const Image soft = blurred(reference, cellPixels * 0.75f);
    const float h = 1.0f / static_cast<float>(cells_);
    std::vector<float> gx(c2_.size());
    std::vector<float> gy(c2_.size());
    float strongest = 1e-6f;
    for (int j = 0; j < cells_; ++j) {
        for (int i = 0; i < cells_; ++i) {
            const float u = (static_cast<float>(i) + 0.5f) * h;
            const float v = (static_cast<float>(j) + 0.5f) * h;
            // Colour gradient: the channel differences summed, so hue edges count as well.
            const Rgb dx = soft.sample(u + h * 0.5f, v) - soft.sample(u - h * 0.5f, v);
            const Rgb dy = soft.sample(u, v + h * 0.5f) - soft.sample(u, v - h * 0.5f);
            // Structure tensor of the three channels, summed.
            const float xx = dx.r * dx.r + dx.g * dx.g + dx.b * dx.b;
            const float yy = dy.r * dy.r + dy.g * dy.g + dy.b * dy.b;
            const float xy = dx.r * dy.r + dx.g * dy.g + dx.b * dy.b;
            const std::size_t k = static_cast<std::size_t>(j) * cells_ + i;
            // The gradient's doubled angle; the tangent is its negation.
            gx[k] = -(xx - yy);
            // At an upright edge only dx is non-zero: xx = 0.09 gives (-0.09, 0), doubled angle
            // pi, a line running down along the edge.
            gy[k] = -(2.0f * xy);
            strongest = std::max(strongest, std::sqrt(gx[k] * gx[k] + gy[k] * gy[k]));
        }
    }
    for (std::size_t k = 0; k < c2_.size(); ++k) {
        const float magnitude = std::sqrt(gx[k] * gx[k] + gy[k] * gy[k]);
        // With strength 0.5, a cell at a quarter of the strongest magnitude gets 0.5 * 0.5 * 1.5 =
        // 0.375.
        const float w = std::clamp(strength * std::sqrt(magnitude / strongest) * 1.5f, 0.0f, 1.0f);
        const float nx = magnitude > 0.0f ? gx[k] / magnitude : 0.0f;
        const float ny = magnitude > 0.0f ? gy[k] / magnitude : 0.0f;
        const float base = std::max(1e-6f, std::sqrt(c2_[k] * c2_[k] + s2_[k] * s2_[k]));
        c2_[k] = c2_[k] / base * (1.0f - w) + nx * w;
        s2_[k] = s2_[k] / base * (1.0f - w) + ny * w;
    }
}

Vec2 FlowField::at(float u, float v) const {
    // Cell centres lie half a cell in: with 64 cells, u = 0.5 gives 31.5, midway between cells 31
    // and 32.
    const float fx = std::clamp(u * static_cast<float>(cells_) - 0.5f, 0.0f, static_cast<float>(cells_ - 1));
    const float fy = std::clamp(v * static_cast<float>(cells_) - 0.5f, 0.0f, static_cast<float>(cells_ - 1));
    const int i0 = static_cast<int>(fx);
    const int j0 = static_cast<int>(fy);
    const int i1 = std::min(i0 + 1, cells_ - 1);
    const int j1 = std::min(j0 + 1, cells_ - 1);
    const float tx = fx - static_cast<float>(i0);
    const float ty = fy - static_cast<float>(j0);
    auto lerp2 = [&](const std::vector<float>& f) {
        auto cell = [&](int i, int j) { return f[static_cast<std::size_t>(j) * cells_ + i]; };
        const float top = cell(i0, j0) + (cell(i1, j0) - cell(i0, j0)) * tx;
        const float bottom = cell(i0, j1) + (cell(i1, j1) - cell(i0, j1)) * tx;
        return top + (bottom - top) * ty;
    };
    // Lines at 10 and 170 degrees are stored as 20 and 340, which blend evenly to 0 rather than to
    // 90.
    const float angle = 0.5f * std::atan2(lerp2(s2_), lerp2(c2_));
    return {std::cos(angle), std::sin(angle)};
}

}  // namespace paintings
