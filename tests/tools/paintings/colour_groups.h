// The level's colour grouping, rebuilt for tests: pixels of the small copy join the first group
// whose founding colour is within 0.2 in red, green and blue; rows from the bottom up, as the
// level reads its texture.
#pragma once

#include "engine/render/png_codec.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace painting_tests {

struct ColourGroup {
    std::array<float, 3> colour;
    int count;
};

inline std::vector<ColourGroup> colourGroups(const engine::png::Image8& small) {
    std::vector<ColourGroup> groups;
    for (int y = small.height - 1; y >= 0; --y) {
        for (int x = 0; x < small.width; ++x) {
            const std::uint8_t* p = &small.rgba[(static_cast<std::size_t>(y) * small.width + x) * 4];
            const std::array<float, 3> c{p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f};
            auto it = std::find_if(groups.begin(), groups.end(), [&](const ColourGroup& g) {
                return std::fabs(g.colour[0] - c[0]) <= 0.2f && std::fabs(g.colour[1] - c[1]) <= 0.2f &&
                       std::fabs(g.colour[2] - c[2]) <= 0.2f;
            });
            if (it == groups.end()) {
                groups.push_back({c, 1});
            } else {
                ++it->count;
            }
        }
    }
    std::stable_sort(groups.begin(), groups.end(),
                     [](const ColourGroup& a, const ColourGroup& b) { return a.count > b.count; });
    return groups;
}

// Mean absolute channel difference of two pictures of the same size, 0..255.
inline double meanDifference(const engine::png::Image8& a, const engine::png::Image8& b) {
    double sum = 0.0;
    std::size_t n = 0;
    for (std::size_t i = 0; i < a.rgba.size(); ++i) {
        if (i % 4 == 3) continue;
        sum += std::abs(static_cast<int>(a.rgba[i]) - static_cast<int>(b.rgba[i]));
        ++n;
    }
    return n == 0 ? 0.0 : sum / static_cast<double>(n);
}

}  // namespace painting_tests
