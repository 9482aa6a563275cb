// The engine's one seedable random source, so that a run with the same seed and input repeats.
// Its own generator and mappings keep results identical across standard libraries.
#pragma once

#include <cstdint>

namespace engine {

class Random final {
public:
    explicit Random(std::uint64_t seed = 0) { setSeed(seed); }
    void setSeed(std::uint64_t seed);

    // Uniform integer in [min, maxExclusive); min when the range is empty.
    int range(int min, int maxExclusive);
    // Uniform float in [min, maxInclusive].
    float range(float min, float maxInclusive);
    // Uniform float in [0, 1].
    float value();
    std::uint64_t nextU64();

    // Class-wide calls on the current engine's source.
    static int Range(int min, int maxExclusive);
    static float Range(float min, float maxInclusive);
    static float Value();

private:
    std::uint64_t s_[4] = {};
};

}  // namespace engine
