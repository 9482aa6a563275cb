// The physics world's broad phase: which bounding boxes overlap, by sort and sweep along the axis on
// which the boxes spread most. Cheap enough to rebuild every step for a few hundred bodies.
#pragma once

#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include <glm/vec3.hpp>

namespace engine {

struct Aabb {
    glm::vec3 min{0.0f};
    glm::vec3 max{0.0f};

    bool overlaps(const Aabb& o) const {
        return min.x <= o.max.x && o.min.x <= max.x && min.y <= o.max.y && o.min.y <= max.y &&
               min.z <= o.max.z && o.min.z <= max.z;
    }
};

using IndexPair = std::pair<std::uint32_t, std::uint32_t>;

class BroadPhase final {
public:
    // Fills pairs with every (i, j), i < j, whose boxes overlap, sorted, leaving out pairs where both
    // are marked fixed (two things that never move need no test). Boxes must be finite.
    void findPairs(std::span<const Aabb> boxes, std::span<const std::uint8_t> fixed,
                   std::vector<IndexPair>& pairs);

    // The same answer by testing every pair: the reference for tests and benchmarks.
    static void findPairsBruteForce(std::span<const Aabb> boxes, std::span<const std::uint8_t> fixed,
                                    std::vector<IndexPair>& pairs);

private:
    std::vector<std::pair<float, std::uint32_t>> keys_;
    std::vector<float> starts_;
    std::vector<Aabb> sorted_;
};

}  // namespace engine
