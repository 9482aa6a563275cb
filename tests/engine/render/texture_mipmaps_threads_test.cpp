// Drawing threads may be the first to read a texture's smaller levels, all at once, also of an
// 8-bit texture: each must see the same complete levels, made once.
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

TEST(TextureMipmapsThreads, AnEightBitTextureSampledFromManyThreads) {
    engine::Texture2D texture(48, 40, engine::TextureFormat::RGBA32);
    std::vector<Color> pixels(48 * 40);
    for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = Color((i % 256) / 255.0f, 0.25f, 0.5f, 1);
    texture.setPixels(pixels);
    texture.setFilterMode(engine::FilterMode::Trilinear);
    texture.apply(true);  // levels due, made by the first sample that needs them
    auto samples = [](const engine::Texture2D& t) {
        std::vector<Color> out;
        for (int i = 0; i < 64; ++i) {
            const float u = static_cast<float>(i % 8) / 8.0f + 0.03f;
            const float v = static_cast<float>(i / 8) / 8.0f + 0.05f;
            out.push_back(t.sample(u, v, 0.0f));  // level 0: the bytes
            out.push_back(t.sample(u, v, 1.5f));  // between levels 1 and 2
        }
        return out;
    };
    const engine::Texture2D copy(texture);
    const std::vector<Color> expected = samples(copy);

    constexpr int kThreads = 4;
    std::vector<std::vector<Color>> seen(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) threads.emplace_back([&, t] { seen[t] = samples(texture); });
    for (auto& thread : threads) thread.join();
    for (int t = 0; t < kThreads; ++t) EXPECT_EQ(seen[t], expected) << "thread " << t;
}

}  // namespace
