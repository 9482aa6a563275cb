// Small helpers for the render tests: a log listener that counts errors, colour comparison with
// a readable failure message, and textures of one colour or a pattern.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/color.h"
#include "engine/core/log.h"
#include "engine/render/texture_2d.h"

namespace sctest {

// Records the text of Error entries for as long as it lives, so a test declares it before the
// calls it watches. Entries of other levels, Exception among them, are not kept.
class ErrorCapture final {
public:
    ErrorCapture() {
        id_ = engine::Log::addListener([this](const engine::LogEntry& entry) {
            // The same mutex guards the append here and the read in errors(), so entries may be
            // logged from another thread.
            std::lock_guard lock(mutex_);
            if (entry.level == engine::LogLevel::Error) errors_.push_back(entry.message);
        });
    }
    ~ErrorCapture() { engine::Log::removeListener(id_); }
    // The registered listener holds this object's address, so a copy would share an id and
    // unregister it twice. Deleting the copy also rules out moves.
    ErrorCapture(const ErrorCapture&) = delete;
    ErrorCapture& operator=(const ErrorCapture&) = delete;

    // Returns a copy made under the lock, so the caller's list does not change while more entries
    // arrive.
    std::vector<std::string> errors() const {
        std::lock_guard lock(mutex_);
        return errors_;
    }

private:
    int id_ = 0;
    mutable std::mutex mutex_;
    std::vector<std::string> errors_;
};

// The tolerance is inclusive and applies to each channel separately, alpha included. A NaN channel
// fails, since its comparison is false.
inline ::testing::AssertionResult colorNear(const engine::Color& actual, const engine::Color& expected,
                                            float tolerance = 1e-4f) {
    const bool near =
        std::abs(actual.r - expected.r) <= tolerance && std::abs(actual.g - expected.g) <= tolerance &&
        std::abs(actual.b - expected.b) <= tolerance && std::abs(actual.a - expected.a) <= tolerance;
    if (near) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "expected " << engine::toText(expected) << " (within "
                                         << tolerance << "), got " << engine::toText(actual);
}

// Calls pixel once per texel, row by row from the bottom.
inline std::shared_ptr<engine::Texture2D> makeTexture(int width, int height,
                                                      const std::function<engine::Color(int x, int y)>& pixel,
                                                      engine::FilterMode mode = engine::FilterMode::Bilinear,
                                                      bool mipChain = true) {
    auto texture =
        std::make_shared<engine::Texture2D>(width, height, engine::TextureFormat::RGBAFloat, mipChain);
    std::vector<engine::Color> pixels(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) pixels[static_cast<std::size_t>(y) * width + x] = pixel(x, y);
    }
    texture->setPixels(pixels);
    texture->setFilterMode(mode);
    // This must follow setPixels, because the smaller levels are rebuilt from the pixels only when
    // apply is given true.
    texture->apply(true);
    return texture;
}

// The lambda may hold color by reference because makeTexture finishes calling it before returning.
inline std::shared_ptr<engine::Texture2D> solidTexture(int width, int height, const engine::Color& color) {
    return makeTexture(width, height, [&](int, int) { return color; });
}

}  // namespace sctest
