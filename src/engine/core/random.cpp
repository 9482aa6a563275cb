/*
 * Expands a seed into four state words, steps them with nextU64 and maps the raw 64-bit output to
 * integer and float ranges. The class-wide calls draw from the current engine's source, so an
 * extra draw anywhere shifts the results that follow it.
 */
#include "engine/core/random.h"

#include "engine/core/engine.h"

namespace engine {
namespace {
std::uint64_t splitmix(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
std::uint64_t rotl(std::uint64_t x, int k) {
    return (x << k) | (x >> (64 - k));
}
}  // namespace

void Random::setSeed(std::uint64_t seed) {
    // splitmix advances its argument through the reference, so the four words come from successive
    // states.
    for (auto& s : s_) s = splitmix(seed);
}

// xoshiro256**
std::uint64_t Random::nextU64() {
    const std::uint64_t result = rotl(s_[1] * 5, 7) * 9;
    const std::uint64_t t = s_[1] << 17;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = rotl(s_[3], 45);
    return result;
}

int Random::range(int min, int maxExclusive) {
    if (maxExclusive <= min) return min;
    // Widened to 64 bits first, since the distance between two ints can exceed what an int holds.
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - min);
    // Rejection keeps every value equally likely.
    const std::uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    // For a span of 10 the limit ends in 610, a multiple of 10; the few draws from there up are
    // repeated.
    std::uint64_t r = nextU64();
    while (r >= limit) r = nextU64();
    return static_cast<int>(static_cast<std::int64_t>(min) + static_cast<std::int64_t>(r % span));
}

float Random::value() {
    // 24 random bits over [0, 2^24], inclusive of both ends.
    const std::uint64_t r = nextU64() % ((1u << 24) + 1);
    return static_cast<float>(r) / static_cast<float>(1u << 24);
}

float Random::range(float min, float maxInclusive) {
    return min + (maxInclusive - min) * value();
}

int Random::Range(int min, int maxExclusive) {
    return Engine::current().random().range(min, maxExclusive);
}
float Random::Range(float min, float maxInclusive) {
    return Engine::current().random().range(min, maxInclusive);
}
float Random::Value() {
    return Engine::current().random().value();
}

}  // namespace engine
