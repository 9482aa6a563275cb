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

// Positions change every step, so the outcome of each comparison is hard to predict: one branch on
// all six is much cheaper than six.
bool overlapsNoBranch(const Aabb& a, const Aabb& b) {
    return (a.min.x <= b.max.x) & (b.min.x <= a.max.x) & (a.min.y <= b.max.y) & (b.min.y <= a.max.y) &
           (a.min.z <= b.max.z) & (b.min.z <= a.max.z);
}

}  // namespace

void BroadPhase::findPairs(std::span<const Aabb> boxes, std::span<const std::uint8_t> fixed,
                           std::vector<IndexPair>& pairs) {
    pairs.clear();
    if (boxes.size() < 2) return;
    const int axis = sweepAxis(boxes);
    // Sort by where each box starts along the axis (ties by index, so the order is fixed), and keep
    // starts and ends in plain arrays for the inner loop.
    keys_.resize(boxes.size());
    for (std::uint32_t i = 0; i < boxes.size(); ++i) keys_[i] = {boxes[i].min[axis], i};
    std::sort(keys_.begin(), keys_.end());
    sorted_.resize(boxes.size());
    starts_.resize(boxes.size());
    for (std::size_t k = 0; k < keys_.size(); ++k) {
        sorted_[k] = boxes[keys_[k].second];
        starts_[k] = keys_[k].first;
    }
    // Each box meets the boxes that start after it along the axis but before it ends there.
    const std::size_t n = sorted_.size();
    for (std::size_t k = 0; k < n; ++k) {
        const Aabb& box = sorted_[k];
        const float end = box.max[axis];
        const std::uint32_t i = keys_[k].second;
        for (std::size_t m = k + 1; m < n && starts_[m] <= end; ++m) {
            const std::uint32_t j = keys_[m].second;
            if (!overlapsNoBranch(box, sorted_[m]) || (fixed[i] && fixed[j])) continue;
            pairs.emplace_back(std::min(i, j), std::max(i, j));
        }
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
