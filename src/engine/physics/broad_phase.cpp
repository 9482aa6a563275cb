#include "engine/physics/broad_phase.h"

#include <algorithm>

namespace engine {
namespace {

// The axis along which the box centres spread most, so the sweep meets the fewest false overlaps.
int sweepAxis(std::span<const Aabb> boxes) {
    glm::dvec3 sum(0.0);
    glm::dvec3 sumSq(0.0);
    for (const auto& b : boxes) {
        glm::dvec3 c = (glm::dvec3(b.min) + glm::dvec3(b.max)) * 0.5;
        sum += c;
        sumSq += c * c;
    }
    double n = static_cast<double>(boxes.size());
    glm::dvec3 spread = sumSq - sum * sum / n;
    if (spread.y > spread.x && spread.y >= spread.z) return 1;
    if (spread.z > spread.x && spread.z > spread.y) return 2;
    return 0;
}

}  // namespace

void BroadPhase::findPairs(std::span<const Aabb> boxes, std::span<const std::uint8_t> fixed,
                           std::vector<IndexPair>& pairs) {
    pairs.clear();
    if (boxes.size() < 2) return;
    const int axis = sweepAxis(boxes);
    order_.resize(boxes.size());
    for (std::uint32_t i = 0; i < boxes.size(); ++i) order_[i] = i;
    std::sort(order_.begin(), order_.end(), [&](std::uint32_t a, std::uint32_t b) {
        float ma = boxes[a].min[axis];
        float mb = boxes[b].min[axis];
        return ma < mb || (ma == mb && a < b);
    });
    open_.clear();
    for (std::uint32_t i : order_) {
        const Aabb& box = boxes[i];
        // Boxes that end before this one starts can meet nothing further along the axis.
        std::erase_if(open_, [&](std::uint32_t j) { return boxes[j].max[axis] < box.min[axis]; });
        for (std::uint32_t j : open_) {
            if (fixed[i] && fixed[j]) continue;
            if (!box.overlaps(boxes[j])) continue;
            pairs.emplace_back(std::min(i, j), std::max(i, j));
        }
        open_.push_back(i);
    }
    std::sort(pairs.begin(), pairs.end());
}

void BroadPhase::findPairsBruteForce(std::span<const Aabb> boxes, std::span<const std::uint8_t> fixed,
                                     std::vector<IndexPair>& pairs) {
    pairs.clear();
    for (std::uint32_t i = 0; i < boxes.size(); ++i) {
        for (std::uint32_t j = i + 1; j < boxes.size(); ++j) {
            if (fixed[i] && fixed[j]) continue;
            if (boxes[i].overlaps(boxes[j])) pairs.emplace_back(i, j);
        }
    }
}

}  // namespace engine
