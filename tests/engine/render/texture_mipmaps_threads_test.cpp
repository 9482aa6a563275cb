// Drawing threads may be the first to read a texture's smaller levels, or the float view of an
// 8-bit texture, all at once: each must see the same complete levels, made once.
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

TEST(TextureMipmapsThreads, AnEightBitTextureReadAsFloatsFromManyThreads) {
    engine::Texture2D texture(48, 40, engine::TextureFormat::RGBA32);
    std::vector<Color> pixels(48 * 40);
    for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = Color((i % 256) / 255.0f, 0.25f, 0.5f, 1);
    texture.setPixels(pixels);
    texture.apply(true);
    const std::vector<Color> expected = texture.getPixels();  // from the bytes, no float view

    constexpr int kThreads = 4;
    std::vector<std::vector<Color>> seen(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            const engine::MipLevel level = texture.mipLevel(t % 2 == 0 ? 0 : 2);  // level 2 reads level 0 too
            const engine::MipLevel whole = texture.mipLevel(0);
            seen[t].assign(whole.pixels, whole.pixels + 48 * 40);
            EXPECT_NE(level.pixels, nullptr);
        });
    }
    for (auto& thread : threads) thread.join();
    for (int t = 0; t < kThreads; ++t) EXPECT_EQ(seen[t], expected) << "thread " << t;
}

}  // namespace
