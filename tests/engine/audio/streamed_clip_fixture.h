// An Ogg Vorbis stream with enough in it to exercise a decoder: a rising tone on the left, a
// falling one on the right and a little noise, so no two frames are alike.
#pragma once

#include <cmath>
#include <cstdint>
#include <numbers>
#include <random>
#include <vector>

#include "engine/audio/ogg_vorbis_encoder.h"

namespace audiotest {

inline std::vector<float> sweep(int frames, int frequency) {
    std::vector<float> s(static_cast<std::size_t>(frames) * 2);
    std::mt19937 noise(7);
    std::uniform_real_distribution<float> grain(-0.02f, 0.02f);
    for (int i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / frequency;
        s[static_cast<std::size_t>(i) * 2] =
            static_cast<float>(0.4 * std::sin(2.0 * std::numbers::pi * (200.0 + 150.0 * t) * t)) + grain(noise);
        s[static_cast<std::size_t>(i) * 2 + 1] =
            static_cast<float>(0.4 * std::sin(2.0 * std::numbers::pi * (900.0 - 100.0 * t) * t)) + grain(noise);
    }
    return s;
}

// About three seconds of stereo at 22050 Hz, encoded once per test binary.
inline const std::vector<std::uint8_t>& sweepOgg() {
    static const std::vector<std::uint8_t> bytes = [] {
        constexpr int frequency = 22050;
        return engine::OggVorbisEncoder::encode(sweep(frequency * 3 + 123, frequency), 2, frequency).value();
    }();
    return bytes;
}

}  // namespace audiotest
