// Drawing threads may be the first to read a texture's smaller levels, all at once: each must
// see the same complete levels, made once.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "engine/render/texture_2d.h"
#include "render_test_support.h"

namespace {

using engine::Color;

TEST(TextureMipmapsThreads, FirstReadsFromManyThreadsSeeTheSameLevels) {
    auto texture = sctest::makeTexture(64, 32, [](int x, int y) { return Color(x / 63.0f, y / 31.0f, 0.5f, 1); });
    texture->apply(true);  // the levels are due, not made yet
    const engine::Texture2D reference(*texture);
    const std::vector<Color> expected = reference.getPixels(3);

    constexpr int kThreads = 4;
    std::vector<std::vector<Color>> seen(kThreads);
    std::vector<const Color*> where(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            where[t] = texture->mipLevel(3).pixels;
            seen[t] = texture->getPixels(3);
        });
    }
    for (auto& thread : threads) thread.join();
    for (int t = 0; t < kThreads; ++t) {
        EXPECT_EQ(seen[t], expected) << "thread " << t;
        EXPECT_EQ(where[t], where[0]) << "the levels are made once and shared";
    }
}

}  // namespace
